/*
 * Keeps the parking remarks in the user defaults and the photos as files under Documents. record
 * stores the note and floor and sets the flag that exist tests, writePhoto saves one photo by its
 * tag, and clear resets the flag and texts and deletes the photos.
 */
#include "vehicle/ParkingRemarks.h"

#include "foundation/Files.h"
#include "foundation/Format.h"
#include "foundation/UserDefaults.h"
#include "ui/ImageArchive.h"

namespace parkingremarks {

bool exist() {
    return fnd::defaults().integerForKey(kIsLocation) != 0;
}

std::string photoPath(int tag) {
    return fnd::format("%@/Documents/%d.data", fnd::homeDirectory(), tag);
}

bool writePhoto(int tag, const ui::ImagePtr& image) {
    // A photo of where the user parks is personal: the file is the user's alone.
    auto bytes = ui::images::encodeArchive({{ui::images::kArchiveImageKey, image}});
    // A failed encoding returns before the file is touched, so an earlier photo under this tag
    // survives.
    if (!bytes) return false;
    fnd::files::createDirectories(fnd::documentsDirectory());
    return fnd::files::writeAtomic(photoPath(tag), *bytes, fnd::files::Privacy::Private);
}

void record(const std::string& note, const std::string& floor) {
    auto& store = fnd::defaults();
    store.set(kIsLocation, "1");
    store.set(kNote, note);
    store.set(kParking, floor);
    store.synchronize();
}

std::string chooseFloor(int buttonIndex) {
    // Index 1 picks kFloors[0] and 6 picks kFloors[5]; 0 or 7 returns an empty text and leaves the
    // stored choice as it was.
    if (buttonIndex < 1 || buttonIndex > static_cast<int>(kFloors.size())) return {};
    const std::string floor = kFloors[buttonIndex - 1];
    fnd::defaults().set(kChosenFloor, floor);
    fnd::defaults().synchronize();
    return floor;
}

void clear() {
    auto& store = fnd::defaults();
    store.set(kIsLocation, "0");
    for (int tag : kPhotoTags) {
        const auto path = photoPath(tag);
        if (fnd::files::exists(path)) fnd::files::remove(path);
    }
    store.set(kNote, "");
    store.set(kParking, "");
    store.synchronize();
}

}  // namespace parkingremarks
