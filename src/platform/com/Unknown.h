#pragma once

#include "Guid.h"
#include "HResult.h"

#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

/// The base of every interface of the component layer. An object lives as long as
/// references to it are held: AddRef adds one, Release drops one and destroys the object
/// at zero. QueryInterface hands out another interface of the same object with a
/// reference already added, or E_NOINTERFACE and a null pointer. Interfaces cross the
/// boundary of a loaded module, so callers never use dynamic_cast on them: the identities
/// below are the only way from one interface to another.
namespace com {

struct IUnknown
{
    static constexpr Guid iid = guidOf("{5EF10089-A60A-40CE-ACF7-055E83125CF1}");

    virtual HRESULT QueryInterface(const Guid &iid, void **out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

/// An owning reference to an interface: adds a reference when it takes a pointer it did
/// not create (`ComPtr(p)`), adopts one it was handed (`ComPtr::adopt(p)`), releases it
/// when it goes. Copying adds a reference, moving does not.
template <class T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(T *p) : ptr(p)
    {
        if (ptr)
            ptr->AddRef();
    }
    ComPtr(const ComPtr &other) : ComPtr(other.ptr) {}
    ComPtr(ComPtr &&other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    ComPtr(const ComPtr<U> &other) : ComPtr(static_cast<T *>(other.get()))
    {
    }
    ~ComPtr() { reset(); }

    ComPtr &operator=(const ComPtr &other)
    {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&other) noexcept
    {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    /// Takes over a reference the caller already holds (a fresh object, an out parameter).
    static ComPtr adopt(T *p)
    {
        ComPtr c;
        c.ptr = p;
        return c;
    }

    T *get() const { return ptr; }
    T *operator->() const { return ptr; }
    T &operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    void reset()
    {
        if (T *p = std::exchange(ptr, nullptr))
            p->Release();
    }

    /// Gives up the reference without releasing it.
    T *detach() { return std::exchange(ptr, nullptr); }

    /// Releases what is held and gives the slot for an out parameter (`void **`).
    void **put()
    {
        reset();
        return reinterpret_cast<void **>(&ptr);
    }

    /// As put(), typed, for functions that hand out an interface as `T **`.
    T **outPtr()
    {
        reset();
        return &ptr;
    }

    void swap(ComPtr &other) noexcept { std::swap(ptr, other.ptr); }

    /// Another interface of the same object, or null.
    template <class U> ComPtr<U> query() const
    {
        ComPtr<U> out;
        if (ptr)
            ptr->QueryInterface(U::iid, out.put());
        return out;
    }

    friend bool operator==(const ComPtr &a, const ComPtr &b) { return a.ptr == b.ptr; }

private:
    T *ptr = nullptr;
};

/// Reference counting and QueryInterface for a class that implements the interfaces
/// listed. The first interface also answers for IUnknown, so every IUnknown handed out
/// by the object is the same pointer (the object's identity). Objects are made with
/// `makeObject`, which returns the first reference.
template <class... Interfaces> class Object : public Interfaces...
{
public:
    HRESULT QueryInterface(const Guid &iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IUnknown::iid) {
            *out = static_cast<IUnknown *>(static_cast<First *>(this));
        } else {
            ((iid == Interfaces::iid ? (*out = static_cast<Interfaces *>(this), true) : false) ||
             ...);
            if (!*out)
                *out = queryOther(iid);
        }
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    virtual ~Object() = default;

    /// Interfaces the object answers for beyond the listed ones (base interfaces of a
    /// listed one, for example); null by default.
    virtual void *queryOther(const Guid &) { return nullptr; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    std::atomic<std::uint32_t> refs{1};
};

/// Makes an object of class T (derived from Object) holding its first reference.
template <class T, class... Args> ComPtr<T> makeObject(Args &&...args)
{
    return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace com
