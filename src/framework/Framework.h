#pragma once

// The whole application framework. docs/framework.md introduces it.
#include "framework/Architecture.h"
#include "framework/BindableProperty.h"
#include "framework/BootSingleton.h"
#include "framework/Event.h"
#include "framework/Quest.h"
#include "framework/Roles.h"
#include "framework/Singleton.h"
