#pragma once

#include <string_view>

namespace Platform {

/// The guard of the operations that gameplay code calls on engine objects, which live on the main thread. True on
/// the thread that made the running Engine, and on any thread while no Engine runs. Elsewhere it writes the error
/// line `<operation> called off the main thread` and answers false, and the operation does nothing else: it touches
/// no object, not even a Ref, before this test. From any thread.
bool CalledOnMainThread(std::string_view operation);

namespace Detail {
/// The Engine's constructor notes its thread, and the end of its destructor forgets it.
void NoteMainThread();
void ForgetMainThread();
}  // namespace Detail

}  // namespace Platform
