#include "compliance/tests/krt_m2/krt_layer.h"

#include "platform/afx/core/afxexcept.h"

namespace krt {

void RequireHelpers(const NativeTest& t) {
    if (t.utils == nullptr || t.senseCheck == nullptr) AfxThrowMemoryException();
}

}  // namespace krt
