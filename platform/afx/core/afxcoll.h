// Collections of the class library: arrays (CArray and the named arrays), lists (CList and the
// named lists) and hash maps (CMap and the named maps), iterated with POSITION values.
//
// An index outside an array, or an operation on an empty list that needs an element, throws
// CInvalidArgException (the class library checks these in its release build too).
// Maps iterate bucket by bucket; the order is not the order of insertion.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxexcept.h"
#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxstr.h"

struct AfxPositionTag;
typedef AfxPositionTag* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))

namespace afx {

template <class T>
void serializeElement(CArchive& ar, T& v) {
    if constexpr (std::is_same_v<T, CString>) {
        if (ar.IsStoring()) ar << v;
        else ar >> v;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_pointer_t<T>>) {
        if (ar.IsStoring()) {
            ar << static_cast<const CObject*>(v);
        } else {
            CObject* p = nullptr;
            ar >> p;
            v = static_cast<T>(p);
        }
    } else if constexpr (std::is_arithmetic_v<T> && sizeof(T) <= 8) {  // NOLINT(bugprone-sizeof-expression)
        // little-endian bytes of the element's own width
        if (ar.IsStoring()) {
            BYTE b[sizeof(T)];
            std::memcpy(b, &v, sizeof(T));
            ar.Write(b, sizeof(T));
        } else {
            BYTE b[sizeof(T)];
            if (ar.Read(b, sizeof(T)) != sizeof(T)) AfxThrowArchiveException(CArchiveException::endOfFile);
            std::memcpy(&v, b, sizeof(T));
        }
    } else {
        // Pointers and other elements have no stored form: storing them is refused.
        AfxThrowNotSupportedException();
    }
}

// Hash of a map key: the text of string keys, else the value.
template <class K>
UINT hashKey(const K& key) {
    if constexpr (std::is_convertible_v<const K&, LPCSTR>) {
        LPCSTR p = key;
        UINT h = 0;
        for (; p && *p; ++p) h = (h << 5) + h + static_cast<BYTE>(*p);
        return h;
    } else if constexpr (std::is_pointer_v<K>) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    } else {
        return static_cast<UINT>(static_cast<uint64_t>(key) >> 4);
    }
}

template <class K, class A>
bool keysEqual(const K& stored, A key) {
    if constexpr (std::is_same_v<K, CString>) return stored.Compare(key) == 0;
    else return stored == key;
}

}  // namespace afx

// --- arrays -------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (zero for numbers and pointers).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        (void)nGrowBy;
        if (nNewSize < 0) AfxThrowInvalidArgException();
        m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[check(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[check(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[check(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) AfxThrowInvalidArgException();
        TYPE copy(newElement);  // the element may live in this array
        if (nIndex >= GetSize()) SetSize(nIndex + 1);
        m_data[static_cast<size_t>(nIndex)] = std::move(copy);
    }
    INT_PTR Add(ARG_TYPE newElement) {
        m_data.push_back(static_cast<TYPE>(newElement));
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src) {
        INT_PTR old = GetSize();
        std::vector<TYPE> copy(src.m_data);
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return old;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }
    // Inserting beyond the end grows the array to the index first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
        TYPE copy(newElement);
        if (nIndex >= GetSize()) SetSize(nIndex);
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex >= GetSize()) SetSize(nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // The count (WriteCount form), then each element.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_data.size()));
        } else {
            DWORD_PTR n = ar.ReadCount();
            m_data.clear();
            // grow as elements arrive, so that a damaged count cannot claim memory up front
            for (DWORD_PTR i = 0; i < n; ++i) {
                TYPE v{};
                afx::serializeElement(ar, v);
                m_data.push_back(std::move(v));
            }
            return;
        }
        for (TYPE& v : m_data) afx::serializeElement(ar, v);
    }

private:
    size_t check(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }
    std::vector<TYPE> m_data;
};

#define AFX_NAMED_COLLECTION_(class_name, declare, ...) \
    class class_name : public __VA_ARGS__ {              \
        typedef __VA_ARGS__ AfxBase_;                     \
        declare(class_name)                              \
    public:                                              \
        using AfxBase_::AfxBase_;                         \
    };

AFX_NAMED_COLLECTION_(CByteArray, DECLARE_SERIAL, CArray<BYTE, BYTE>)
AFX_NAMED_COLLECTION_(CWordArray, DECLARE_SERIAL, CArray<WORD, WORD>)
AFX_NAMED_COLLECTION_(CDWordArray, DECLARE_SERIAL, CArray<DWORD, DWORD>)
AFX_NAMED_COLLECTION_(CUIntArray, DECLARE_DYNAMIC, CArray<UINT, UINT>)
AFX_NAMED_COLLECTION_(CPtrArray, DECLARE_DYNAMIC, CArray<void*, void*>)
AFX_NAMED_COLLECTION_(CObArray, DECLARE_SERIAL, CArray<CObject*, CObject*>)
AFX_NAMED_COLLECTION_(CStringArray, DECLARE_SERIAL, CArray<CString, const CString&>)

// --- lists --------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return need(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return need(m_pNodeHead)->data; }
    TYPE& GetTail() { return need(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return need(m_pNodeTail)->data; }

    TYPE RemoveHead() {
        CNode* n = need(m_pNodeHead);
        TYPE v = std::move(n->data);
        unlink(n);
        return v;
    }
    TYPE RemoveTail() {
        CNode* n = need(m_pNodeTail);
        TYPE v = std::move(n->data);
        unlink(n);
        return v;
    }
    POSITION AddHead(ARG_TYPE newElement) { return pos(insert(nullptr, m_pNodeHead, newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return pos(insert(m_pNodeTail, nullptr, newElement)); }
    void AddHead(const CList* pNewList) {
        if (!pNewList) return;
        std::vector<TYPE> copy;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) copy.push_back(n->data);
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) AddHead(*it);
    }
    void AddTail(const CList* pNewList) {
        if (!pNewList) return;
        std::vector<TYPE> copy;
        for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) copy.push_back(n->data);
        for (auto& v : copy) AddTail(v);
    }
    void RemoveAll() {
        while (m_pNodeHead) unlink(m_pNodeHead);
    }

    POSITION GetHeadPosition() const { return pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return pos(m_pNodeTail); }
    // The element at rPosition; rPosition moves to the next (null after the tail).
    TYPE& GetNext(POSITION& rPosition) {
        CNode* n = need(node(rPosition));
        rPosition = pos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* n = need(node(rPosition));
        rPosition = pos(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* n = need(node(rPosition));
        rPosition = pos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* n = need(node(rPosition));
        rPosition = pos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return need(node(position))->data; }
    const TYPE& GetAt(POSITION position) const { return need(node(position))->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { need(node(position))->data = newElement; }
    void RemoveAt(POSITION position) { unlink(need(node(position))); }
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddHead(newElement);
        CNode* n = need(node(position));
        return pos(insert(n->pPrev, n, newElement));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddTail(newElement);
        CNode* n = need(node(position));
        return pos(insert(n, n->pNext, newElement));
    }
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        CNode* n = startAfter ? node(startAfter)->pNext : m_pNodeHead;
        for (; n; n = n->pNext)
            if (afx::keysEqual(n->data, searchValue)) return pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* n = m_pNodeHead;
        while (nIndex--) n = n->pNext;
        return pos(n);
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* n = m_pNodeHead; n; n = n->pNext) afx::serializeElement(ar, n->data);
        } else {
            DWORD_PTR count = ar.ReadCount();
            for (DWORD_PTR i = 0; i < count; ++i) {
                TYPE v{};
                afx::serializeElement(ar, v);
                AddTail(v);
            }
        }
    }

private:
    static POSITION pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
    static CNode* node(POSITION p) { return reinterpret_cast<CNode*>(p); }
    static CNode* need(CNode* n) {
        if (!n || reinterpret_cast<POSITION>(n) == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return n;
    }
    CNode* insert(CNode* prev, CNode* next, ARG_TYPE v) {
        CNode* n = new CNode{next, prev, static_cast<TYPE>(v)};
        (prev ? prev->pNext : m_pNodeHead) = n;
        (next ? next->pPrev : m_pNodeTail) = n;
        ++m_nCount;
        return n;
    }
    void unlink(CNode* n) {
        (n->pPrev ? n->pPrev->pNext : m_pNodeHead) = n->pNext;
        (n->pNext ? n->pNext->pPrev : m_pNodeTail) = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

AFX_NAMED_COLLECTION_(CStringList, DECLARE_SERIAL, CList<CString, const CString&>)
AFX_NAMED_COLLECTION_(CPtrList, DECLARE_DYNAMIC, CList<void*, void*>)
AFX_NAMED_COLLECTION_(CObList, DECLARE_SERIAL, CList<CObject*, CObject*>)

// --- maps ---------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value{};
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; only while the map is empty, as in the class library.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        (void)bAllocNow;
        if (m_nCount || hashSize == 0) return;
        m_buckets.clear();
        m_nHashTableSize = hashSize;
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* a = find(key);
        if (!a) return FALSE;
        rValue = a->value;
        return TRUE;
    }
    // The value of the key, added with a default value when the key is new.
    VALUE& operator[](ARG_KEY key) {
        if (CAssoc* a = find(key)) return a->value;
        if (m_buckets.empty()) m_buckets.assign(m_nHashTableSize, nullptr);
        UINT h = afx::hashKey(key);
        CAssoc*& head = m_buckets[h % m_nHashTableSize];
        head = new CAssoc{head, h, static_cast<KEY>(key)};
        ++m_nCount;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) {
        VALUE copy(newValue);
        (*this)[key] = std::move(copy);
    }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_buckets.empty()) return FALSE;
        UINT h = afx::hashKey(key);
        for (CAssoc** pp = &m_buckets[h % m_nHashTableSize]; *pp; pp = &(*pp)->pNext) {
            if ((*pp)->nHashValue == h && afx::keysEqual((*pp)->key, key)) {
                CAssoc* dead = *pp;
                *pp = dead->pNext;
                delete dead;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        for (CAssoc*& head : m_buckets) {
            while (head) {
                CAssoc* n = head->pNext;
                delete head;
                head = n;
            }
        }
        m_buckets.clear();
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
    // The pair at rNextPosition; rNextPosition moves on (null after the last pair).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
        if (!rNextPosition) AfxThrowInvalidArgException();
        if (rNextPosition == BEFORE_START_POSITION) a = firstFrom(0);
        if (!a) AfxThrowInvalidArgException();
        rKey = a->key;
        rValue = a->value;
        const CAssoc* next = a->pNext ? a->pNext : firstFrom(a->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
    }

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CAssoc* head : m_buckets)
                for (CAssoc* a = head; a; a = a->pNext) {
                    afx::serializeElement(ar, a->key);
                    afx::serializeElement(ar, a->value);
                }
        } else {
            DWORD_PTR count = ar.ReadCount();
            for (DWORD_PTR i = 0; i < count; ++i) {
                KEY k{};
                VALUE v{};
                afx::serializeElement(ar, k);
                afx::serializeElement(ar, v);
                (*this)[k] = v;
            }
        }
    }

private:
    const CAssoc* find(ARG_KEY key) const {
        if (m_buckets.empty()) return nullptr;
        UINT h = afx::hashKey(key);
        for (const CAssoc* a = m_buckets[h % m_nHashTableSize]; a; a = a->pNext)
            if (a->nHashValue == h && afx::keysEqual(a->key, key)) return a;
        return nullptr;
    }
    CAssoc* find(ARG_KEY key) { return const_cast<CAssoc*>(static_cast<const CMap*>(this)->find(key)); }
    const CAssoc* firstFrom(UINT bucket) const {
        for (UINT b = bucket; b < m_buckets.size(); ++b)
            if (m_buckets[b]) return m_buckets[b];
        return nullptr;
    }

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

AFX_NAMED_COLLECTION_(CMapStringToString, DECLARE_SERIAL, CMap<CString, LPCTSTR, CString, LPCTSTR>)
AFX_NAMED_COLLECTION_(CMapStringToPtr, DECLARE_DYNAMIC, CMap<CString, LPCTSTR, void*, void*>)
AFX_NAMED_COLLECTION_(CMapStringToOb, DECLARE_SERIAL, CMap<CString, LPCTSTR, CObject*, CObject*>)
AFX_NAMED_COLLECTION_(CMapPtrToPtr, DECLARE_DYNAMIC, CMap<void*, void*, void*, void*>)
AFX_NAMED_COLLECTION_(CMapPtrToWord, DECLARE_DYNAMIC, CMap<void*, void*, WORD, WORD>)
AFX_NAMED_COLLECTION_(CMapWordToPtr, DECLARE_DYNAMIC, CMap<WORD, WORD, void*, void*>)
AFX_NAMED_COLLECTION_(CMapWordToOb, DECLARE_SERIAL, CMap<WORD, WORD, CObject*, CObject*>)

#undef AFX_NAMED_COLLECTION_
