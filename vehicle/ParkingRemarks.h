#pragma once
// The parking remarks as the phone keeps them: four user-defaults keys and up to two photo
// files, Documents/1.data and Documents/2.data (a keyed image archive under "image"). The
// remarks page writes them, the find-car page shows and clears them. They belong to the phone,
// not to the account, so logging out keeps them.

#include <array>
#include <string>

#include "ui/Image.h"

namespace parkingremarks {

inline constexpr const char* kIsLocation = "isLocation";
inline constexpr const char* kNote = "TFV_INFO";
inline constexpr const char* kParking = "parking";
inline constexpr const char* kChosenFloor = "REMARKS";

inline constexpr std::array<const char*, 6> kFloors = {"地下二层", "地下一层", "地面",
                                                       "地面一层", "地面二层", "其他"};
// The two photo views' tags, the only photo numbers the find-car page reads.
inline constexpr std::array<int, 2> kPhotoTags = {1, 2};

// Remarks exist while "isLocation" reads as a non-zero integer.
bool exist();
// "%@/Documents/%d.data" of the home folder.
std::string photoPath(int tag);
// Archives the photo under "image" and replaces the file atomically; false when nothing was
// written (a missing Documents folder is made first). Mode 0600.
bool writePhoto(int tag, const ui::ImagePtr& image);
// Records the remarks: "isLocation" "1", the note and the floor, written through.
void record(const std::string& note, const std::string& floor);
// Stores the chosen floor (1 to 6 of the floor alert) under "REMARKS", written through; the
// floor text, or "" for any other index.
std::string chooseFloor(int buttonIndex);
// Clears "isLocation" to "0", the note and the floor to "" and deletes both photos, then
// writes the store through. "REMARKS" stays.
void clear();

}  // namespace parkingremarks
