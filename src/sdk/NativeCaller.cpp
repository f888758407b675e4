/*
 * Looks up the player class at each call, so no Java reference is held between calls.
 */
#include "sdk/NativeCaller.h"

using namespace Platform;

void NativeCaller::CallFunc(std::string_view javaFuncName, const std::vector<AndroidValue>& args) {
    const AndroidObject player = AndroidObject::FindClass(JAVA_CLASS_NAME);
    CurrentActivity(player).CallWith(javaFuncName, args);
}
