/*
 * Answers run-time class queries by walking chains of static CRuntimeClass records, and finds
 * serial classes by name in one register shared by the program. AFX_CLASSINIT fills the register
 * while static objects are built. FromName searches it, both to create an object by name and for
 * Load, which reads back the class reference that Store wrote. Registering and searching hold the
 * same mutex.
 */
#include "platform/afx/core/afxobj.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxexcept.h"

namespace {

// The serial classes. Filled while static objects are built, read afterwards: like the type
// information of the program, it is the same for every platform context.
struct ClassRegister {
    std::mutex m;
    std::vector<CRuntimeClass*> classes;
};

// A function-local static is built on first use, so registrations that run during static
// initialisation of other source files find it ready, whatever order those files start in.
ClassRegister& classRegister() {
    static ClassRegister r;
    return r;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The walk starts at this record, so a class counts as derived from itself; a null pBaseClass
// matches nothing.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    ClassRegister& r = classRegister();
    std::lock_guard<std::mutex> g(r.m);
    for (CRuntimeClass* c : r.classes)
        if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
    WORD len = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << len;
    ar.Write(m_lpszClassName, len);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD schema = 0, len = 0;
    ar >> schema >> len;
    char name[64];
    // The name needs room for its terminator, so 63 bytes is the longest accepted. A longer or
    // cut-off name returns null before pwSchemaNum is written.
    if (len >= sizeof name || ar.Read(name, len) != len) return nullptr;
    name[len] = '\0';
    if (pwSchemaNum) *pwSchemaNum = schema;
    return FromName(name);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    ClassRegister& r = classRegister();
    std::lock_guard<std::mutex> g(r.m);
    r.classes.push_back(pNewClass);
}

namespace afx {
CObject* dynamicDowncast(const CRuntimeClass* pClass, CObject* pObject) {
    return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
}  // namespace afx
