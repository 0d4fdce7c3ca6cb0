/*
 * Raises the out-of-memory exception when either helper pointer of a test is null.
 */
#include "compliance/tests/m2vq/vq_layer.h"

#include "platform/afx/core/afxexcept.h"

namespace vq {

void RequireHelpers(const NativeTest& t) {
    if (t.utils == nullptr || t.senseCheck == nullptr) AfxThrowMemoryException();
}

}  // namespace vq
