#include "widgets/Presenters.h"

#include "VQ.IOS.SDK/media/VQAlertViews.h"

namespace widgets {

void installPresenters() {
    VQAlertViews::install();
}

}  // namespace widgets
