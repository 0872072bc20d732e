#pragma once
// The image picker (photo library or camera, editing allowed or not) and the photo album.
// The picker is a page on the phone; here presenting it is recorded (see Recorder.h) and the
// stand-in delivers the picked image, or a cancel, to the picker shown last.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/Recorder.h"
#include "ui/Image.h"

namespace kits {

enum class ImageSource { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

struct PickedMedia {
    ui::ImagePtr originalImage;
    ui::ImagePtr editedImage;  // set when editing was allowed
    std::string mediaType = "public.image";
};

class ImagePicker;
class ImagePickerReceiver {
  public:
    virtual ~ImagePickerReceiver() = default;
    virtual void didFinishPicking(ImagePicker&, const PickedMedia&) {}
    virtual void didCancel(ImagePicker&) {}
};

class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
  public:
    static std::shared_ptr<ImagePicker> make() { return std::make_shared<ImagePicker>(); }
    static bool isSourceTypeAvailable(ImageSource source);

    void setSourceType(ImageSource s) { source_ = s; }
    ImageSource sourceType() const { return source_; }
    void setAllowsEditing(bool e) { allowsEditing_ = e; }
    bool allowsEditing() const { return allowsEditing_; }
    void setReceiver(std::weak_ptr<ImagePickerReceiver> receiver) { receiver_ = std::move(receiver); }

    // Put on screen by a page; taken off by the receiver (the picker never dismisses itself).
    void present(std::weak_ptr<void> presenter, bool animated);
    void dismiss(bool animated);
    bool isPresented() const { return presented_; }

  private:
    friend class ImagePickerStandIn;
    ImageSource source_ = ImageSource::PhotoLibrary;
    bool allowsEditing_ = false;
    bool presented_ = false;
    std::weak_ptr<ImagePickerReceiver> receiver_;
};

class ImagePickerStandIn {
  public:
    CallRecord calls;
    // Delivers to the picker presented last, on the main loop. False when none is on screen.
    bool pick(ui::ImagePtr image);
    bool cancel();

    // Answers a picker gives by itself as it opens (the app host's), on the main loop: the next
    // answer once, else the standing one. An answer without an image cancels.
    struct Answer {
        ui::ImagePtr image;
    };
    void setStandingAnswer(std::optional<Answer> answer);
    void setNextAnswer(std::optional<Answer> answer);
    std::shared_ptr<ImagePicker> presentedPicker() const;

  private:
    friend class ImagePicker;
    mutable std::mutex mutex_;
    // A presented page is held by its presenter on the phone; the stand-in holds it here.
    std::shared_ptr<ImagePicker> last_;
    std::optional<Answer> standing_, next_;
};

ImagePickerStandIn& imagePickerStandIn();

// The user's photo album.
class PhotoAlbum {
  public:
    static void saveImage(const ui::ImagePtr& image);
    static std::vector<ui::ImagePtr> saved();
};

}  // namespace kits
