/*
 * Opens the explanation of the tasks in a web view as large as the screen, building its address
 * from the deployment's host setting when the view loads.
 */
#include "owner/VQTaskExplainController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Deployment.h"
#include "ui/Screen.h"

void VQTaskExplainController::viewDidLoad() {
    setTitle("蓝币任务说明");
    writeJournal::writeJournalWithFirstNo(journal::kTaskExplain, "");
    webView = ui::WebView::create(ui::screen::bounds());
    webView->setName("webView");
    view()->addSubview(webView);
    webView->loadRequest("http://" + fnd::setting(deployment::kMemberWebHost) + "/integral");
    setbackbutton();
}
