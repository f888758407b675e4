#pragma once

#include "framework/Roles.h"

// The types that both the test program and the loaded module know.
namespace Plugin {

struct IScore : virtual Mosk::Framework::IModel {
    int points = 0;
    bool deinitialized = false;
};

struct Scored {
    int points = 0;
};

}  // namespace Plugin
