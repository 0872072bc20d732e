#pragma once
// The repair booking form: the five shared rows; the remark is the fault and must be given.

#include "dealer/VQBaseAppointController.h"

class VQRepairController : public VQBaseAppointController {
  public:
    static constexpr const char* kTitle = "保养/维修预约";
    void viewDidLoad() override;
};
