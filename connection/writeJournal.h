#pragma once
// The usage journal's class: the journal itself, the member login by VIN that runs in the
// background after the socket login, and the input validators every form page shares.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class writeJournal {
  public:
    // ---- usage journal ----
    // The user-defaults key naming the current journal file (name only, no folder).
    static constexpr const char* kUploadFileTimeKey = "uploadFileTime";
    // The deployment setting holding the manufacturer code every VIN must start with.
    static constexpr const char* kWmiSetting = "worldManufacturerIdentifier";
    // Stands in for a VIN that has no letter or digit left.
    static constexpr const char* kPlaceholderVin = "NOVIN";

    // Appends "<userId>;;;;<firstNo>;<secondNo>;;<time>;2" + CR LF to the current journal file,
    // starting a new file when there is none. Silent; nothing is written while logged out.
    static void writeJournalWithFirstNo(std::string_view firstNo, std::string_view secondNo = "");
    // "<VIN>_<yyyyMMddHHmmss>.txt", the VIN cut to its letters and digits.
    static std::string journalFileName(std::string_view vin, double time);
    // True for a name journalFileName can make; a stored name is joined to a path only then.
    static bool isJournalFileName(std::string_view name);
    // The path in Documents of a journal name; nothing for a name that is no journal name.
    static std::optional<std::string> journalPath(std::string_view name);
    // The stored "uploadFileTime" when it is a journal name; nothing otherwise.
    static std::optional<std::string> currentJournalName();

    // ---- member login by VIN ----
    // Queues a member login on a background queue and returns at once. Does nothing when the
    // member is already logged in, the socket login is missing, or the profile has no VIN.
    static void getKorvonData();
    // Logs the member in by VIN (upper-cased) and stores the result; silent on failure.
    static void startWithVin(const std::string& vin);

    // ---- input validators ----
    // Eleven digits starting 13x, 147, 15x (x not 4) or 18x.
    static bool checkTel(std::string_view text);
    static bool validateEmail(std::string_view text);
    // A VIN of the brand (the deployment's manufacturer identifier) with a right check
    // character: 17 ASCII characters, any character past ASCII refuses it. Case-sensitive:
    // callers upper-case first.
    static bool VinIsRight(std::string_view text);
    static bool VinIsRight(std::string_view text, std::string_view manufacturerIdentifier);
    // True when the text holds any of the characters user names may not carry.
    static bool isIncludeSpecialCharact(std::string_view text);
    // True when any entry occurs in the text.
    static bool judgeRange(const std::vector<std::string>& range, std::string_view Password);
    // 0 weak, 1 medium (two classes), 2 strong (three or four classes); below 6 units is 0.
    static int judgePasswordStrength(std::string_view text);
    // 0 for exactly 0, 1 to 4 for each band of 20 up to 80, 5 for anything else.
    static int starLevel(double score);
};
