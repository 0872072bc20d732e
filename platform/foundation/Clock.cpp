/*
 * Both free functions ask the runtime's clock at each call, so a virtual clock there governs them.
 */
#include "foundation/Clock.h"

#include <cmath>

#include "foundation/Runtime.h"

namespace fnd {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double now() {
    return Runtime::current().clock().now();
}

long long nowMilliseconds() {
    // Floor rounds down before 1970 too: -0.0005 seconds gives -1.
    return static_cast<long long>(std::floor(now() * 1000.0));
}

}  // namespace fnd
