// The settings dialog, the main window in settings mode. For now an empty
// dialog that closes with Escape or its close box; its pages come later.
#pragma once

#include "ui/Form.h"

class TOptionForm : public ui::Form {
public:
    TOptionForm();
};
