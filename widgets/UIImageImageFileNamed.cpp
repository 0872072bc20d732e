#include "widgets/UIImageImageFileNamed.h"

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Format.h"

ui::ImagePtr UIImageImageFileNamed::imageFileNamed(const std::string& name) {
    const std::string path = fnd::format("%@/%@", fnd::mainBundle().resourcePath(), name);
    auto bytes = fnd::files::read(path);
    // A file that is there but holds no picture gives nothing, as a missing one does.
    if (!bytes || !fnd::imagePixelSize(*bytes)) return nullptr;
    return ui::Image::fromFile(path);
}
