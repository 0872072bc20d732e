/*
 * Plays the part of an image picker without showing a page. Presenting records the call, remembers
 * the picker as the one shown last and, if an answer was set beforehand, passes it to pick or
 * cancel, which post the receiver's callback to the main loop. The remembered picker, the preset
 * answers and the album belong to the current runtime, and a mutex guards each set. Set an answer
 * before presenting, since present reads it once and does not wait for one.
 */
#include "kits/ImagePicker.h"

#include "foundation/Runtime.h"
#include "kits/Camera.h"

namespace kits {

using fnd::Value;

ImagePickerStandIn& imagePickerStandIn() {
    return fnd::Runtime::current().attached<ImagePickerStandIn>();
}

bool ImagePicker::isSourceTypeAvailable(ImageSource source) {
    imagePickerStandIn().calls.add("isSourceTypeAvailable", Value::array({static_cast<int>(source)}));
    return source != ImageSource::Camera || cameraStandIn().cameraAvailable();
}

namespace {
// Until the toolkit can present kit pages, putting the picker on screen is recorded.
void presentPickerPage(const void* presenter, ImageSource source, bool editing, bool animated) {
    recordPresentation({"imagePicker", "imagePicker",
                        Value::object({{"source", static_cast<int>(source)}, {"allowsEditing", editing}}),
                        presenter, animated});
}
}  // namespace

void ImagePicker::present(std::weak_ptr<void> presenter, bool animated) {
    auto& s = imagePickerStandIn();
    s.calls.add("present", Value::array({static_cast<int>(source_), allowsEditing_, animated}));
    // Set before any answer is played: pick and cancel go through presentedPicker, which ignores a
    // picker that is not marked as presented.
    presented_ = true;
    {
        std::lock_guard lock(s.mutex_);
        s.last_ = shared_from_this();
    }
    presentPickerPage(presenter.lock().get(), source_, allowsEditing_, animated);
    std::optional<ImagePickerStandIn::Answer> answer;
    {
        // The lock ends with this block because pick and cancel take the same non-recursive mutex
        // again. The one-time answer wins and is used up; the standing one stays for later
        // pickers.
        std::lock_guard lock(s.mutex_);
        answer = s.next_ ? s.next_ : s.standing_;
        s.next_.reset();
    }
    if (!answer) return;
    if (answer->image)
        s.pick(answer->image);
    else
        s.cancel();
}

void ImagePicker::dismiss(bool animated) {
    imagePickerStandIn().calls.add("dismiss", Value::array({animated}));
    presented_ = false;
}

std::shared_ptr<ImagePicker> ImagePickerStandIn::presentedPicker() const {
    std::lock_guard lock(mutex_);
    // A dismissed picker stays in last_, so the presented flag decides whether it still counts.
    auto p = last_;
    return p && p->presented_ ? p : nullptr;
}

bool ImagePickerStandIn::pick(ui::ImagePtr image) {
    auto picker = presentedPicker();
    if (!picker) return false;
    std::weak_ptr<ImagePicker> w = picker;
    fnd::dispatchMain([w, image] {
        auto p = w.lock();
        if (!p) return;
        // No editing takes place: when editing is allowed, the edited image is the original
        // itself.
        PickedMedia media{image, p->allowsEditing() ? image : nullptr};
        if (auto r = p->receiver_.lock()) r->didFinishPicking(*p, media);
    });
    return true;
}

bool ImagePickerStandIn::cancel() {
    auto picker = presentedPicker();
    if (!picker) return false;
    std::weak_ptr<ImagePicker> w = picker;
    fnd::dispatchMain([w] {
        auto p = w.lock();
        if (!p) return;
        if (auto r = p->receiver_.lock()) r->didCancel(*p);
    });
    return true;
}

void ImagePickerStandIn::setStandingAnswer(std::optional<Answer> answer) {
    std::lock_guard lock(mutex_);
    standing_ = std::move(answer);
}

void ImagePickerStandIn::setNextAnswer(std::optional<Answer> answer) {
    std::lock_guard lock(mutex_);
    next_ = std::move(answer);
}

namespace {
struct Album {
    std::mutex mutex;
    std::vector<ui::ImagePtr> images;
};
Album& album() {
    return fnd::Runtime::current().attached<Album>();
}
}  // namespace

void PhotoAlbum::saveImage(const ui::ImagePtr& image) {
    auto& a = album();
    std::lock_guard lock(a.mutex);
    if (image) a.images.push_back(image);
}

std::vector<ui::ImagePtr> PhotoAlbum::saved() {
    auto& a = album();
    std::lock_guard lock(a.mutex);
    return a.images;
}

}  // namespace kits
