#pragma once
// The member's maintenance ("1") and repair ("2") booking lists; each names its kind before the
// base set-up sends the first request.

#include "dealer/VQMyBaseAppointController.h"

class VQMyProtectController : public VQMyBaseAppointController {
  public:
    void viewDidLoad() override {
        infoType = "1";
        VQMyBaseAppointController::viewDidLoad();
    }
};

class VQMyRepairController : public VQMyBaseAppointController {
  public:
    void viewDidLoad() override {
        infoType = "2";
        VQMyBaseAppointController::viewDidLoad();
    }
};
