#pragma once
// The usage journal's class. Here: the member login by VIN that runs in the background after
// the socket login, at launch and whenever the home page shows.

#include <string>

class writeJournal {
  public:
    // Queues a member login on a background queue and returns at once. Does nothing when the
    // member is already logged in, the socket login is missing, or the profile has no VIN.
    static void getKorvonData();
    // Logs the member in by VIN (upper-cased) and stores the result; silent on failure.
    static void startWithVin(const std::string& vin);
};
