#pragma once
// The maintenance booking form: the shared rows and "保养里程", whose list and price board the
// base form runs.

#include "dealer/VQBaseAppointController.h"

class VQProtectController : public VQBaseAppointController {
  public:
    void viewDidLoad() override;
};
