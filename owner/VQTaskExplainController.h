#pragma once
// "蓝币任务说明": the member web page that explains the tasks ("http://" + memberWebHost +
// "/integral"), shown as it comes.

#include <memory>

#include "ui/WebView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQTaskExplainController : public VQPage {
  public:
    std::shared_ptr<ui::WebView> webView;
    void viewDidLoad() override;
};
