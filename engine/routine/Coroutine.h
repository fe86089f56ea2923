#pragma once
// The one place the coroutine header is chosen: toolchains that only ship the experimental
// header (the web build's) define SALVO_EXPERIMENTAL_COROUTINES.
#if defined(SALVO_EXPERIMENTAL_COROUTINES)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#endif
