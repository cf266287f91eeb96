#pragma once

#include "Dispatch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace com {

/// Variant types, numbered as automation numbers them.
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R4 = 4,
    R8 = 5,
    Bstr = 8,
    Dispatch = 9,
    Bool = 11,
    Variant = 12,
    Unknown = 13,
    UI1 = 17,
};

/// Flags combined with a VarType in `Variant::vt()`.
inline constexpr std::uint16_t VT_ARRAY = 0x2000;
inline constexpr std::uint16_t VT_BYREF = 0x4000;

/// One automation value: empty, null, a 16- or 32-bit integer, a single or double, a
/// Boolean (stored as automation stores it: -1 true, 0 false), a UTF-8 string, a byte
/// or variant array, an object reference, or a reference to a caller's variable (an
/// output parameter). Copying copies the value; a reference variant copies the
/// reference, never the variable, and the variable must outlive the call it is passed to.
///
/// Conversions never throw. They follow one documented set of rules:
/// - empty converts to 0, false or "" (and a null object); null converts to nothing;
/// - numbers and Booleans convert among themselves; a Boolean is -1 or 0 as a number, and
///   any non-zero number is true; fractions round half to even into integers; a value
///   outside the target's range, NaN or an infinity into an integer gives
///   DISP_E_OVERFLOW;
/// - strings parse with "." as decimal separator whatever the locale, blanks around
///   allowed, "True"/"False" (any case) accepted as Booleans; anything else gives
///   DISP_E_TYPEMISMATCH;
/// - numbers become the shortest text that reads back the same; Booleans "True"/"False";
/// - objects and arrays convert only to their own kind (DISP_E_TYPEMISMATCH otherwise).
class Variant
{
public:
    Variant() noexcept {}
    Variant(bool value) : vt_(static_cast<std::uint16_t>(VarType::Bool)) { v.i2 = value ? -1 : 0; }
    Variant(std::int16_t value) : vt_(static_cast<std::uint16_t>(VarType::I2)) { v.i2 = value; }
    Variant(std::int32_t value) : vt_(static_cast<std::uint16_t>(VarType::I4)) { v.i4 = value; }
    Variant(float value) : vt_(static_cast<std::uint16_t>(VarType::R4)) { v.r4 = value; }
    Variant(double value) : vt_(static_cast<std::uint16_t>(VarType::R8)) { v.r8 = value; }
    Variant(std::string value)
        : vt_(static_cast<std::uint16_t>(VarType::Bstr)), str_(std::move(value))
    {
    }
    Variant(std::string_view value) : Variant(std::string(value)) {}
    Variant(const char *value) : Variant(std::string(value ? value : "")) {}

    static Variant null();
    static Variant ui1(std::uint8_t value);
    /// An OLE colour (0x00BBGGRR or 0x80000000 + system colour index) as the 32-bit
    /// integer automation carries it.
    static Variant color(std::uint32_t value) { return Variant(static_cast<std::int32_t>(value)); }
    static Variant bytes(std::vector<std::uint8_t> data);
    static Variant array(std::vector<Variant> items);
    static Variant dispatch(ComPtr<IDispatch> object);
    static Variant unknown(ComPtr<IUnknown> object);

    /// References to a caller's variable, for output parameters.
    static Variant ref(std::int16_t &target);
    static Variant ref(std::int32_t &target);
    static Variant ref(float &target);
    static Variant ref(double &target);
    static Variant ref(bool &target);
    static Variant ref(std::string &target);
    static Variant ref(Variant &target);

    /// The type with its flags (VT_BYREF, VT_ARRAY).
    std::uint16_t vt() const { return vt_; }
    /// The type without flags: for a reference the type referred to, for an array the
    /// element type.
    VarType type() const { return static_cast<VarType>(vt_ & 0x0FFF); }
    bool isByRef() const { return (vt_ & VT_BYREF) != 0; }
    bool isArray() const { return (vt_ & VT_ARRAY) != 0; }
    bool isEmpty() const { return vt_ == 0; }

    HRESULT toI2(std::int16_t &out) const;
    HRESULT toI4(std::int32_t &out) const;
    HRESULT toR4(float &out) const;
    HRESULT toR8(double &out) const;
    HRESULT toBool(bool &out) const;
    HRESULT toString(std::string &out) const;
    /// An OLE colour: 32-bit integers give their bits; other numbers must lie within
    /// -2^31 .. 2^32 - 1 and are rounded.
    HRESULT toColor(std::uint32_t &out) const;
    /// A dispatch object; empty gives null; an object that is not a dispatch object is
    /// asked for its dispatch interface.
    HRESULT toDispatch(ComPtr<IDispatch> &out) const;
    /// Any object (dispatch or not); empty gives null.
    HRESULT toUnknown(ComPtr<IUnknown> &out) const;

    /// This value converted to `target` (Variant: the value as it is, a reference
    /// followed).
    HRESULT changeType(VarType target, Variant &out) const;

    /// The value of a reference variant (a copy of the variable); the variant itself
    /// for any other.
    Variant deref() const;

    /// Writes `value`, converted to the type of the referenced variable, through a
    /// reference variant; the variable is unchanged when the conversion fails.
    /// DISP_E_TYPEMISMATCH for a variant that is not a reference.
    HRESULT assign(const Variant &value) const;

    /// The stored string, array or object; empty for other types.
    const std::string &str() const { return str_; }
    const std::vector<std::uint8_t> &byteArray() const { return bytes_; }
    const std::vector<Variant> &items() const { return items_; }
    IDispatch *dispatchPtr() const;

    /// The value as a number: `isInteger` says which of `integer` and `real` holds it.
    /// Used by the conversions; DISP_E_TYPEMISMATCH for values that are not numbers.
    HRESULT numeric(std::int64_t &integer, double &real, bool &isInteger) const;

    /// Same type and same value (objects: same pointer; references: same variable).
    friend bool operator==(const Variant &a, const Variant &b);

private:
    enum class RefKind : std::uint8_t { None, I2, I4, R4, R8, NativeBool, Bstr, Variant };

    static Variant makeRef(VarType type, RefKind kind, void *target);

    std::uint16_t vt_ = 0;
    RefKind refKind = RefKind::None;
    union {
        std::int16_t i2;
        std::int32_t i4;
        float r4;
        double r8;
        std::uint8_t ui1;
        void *ptr;
    } v{};
    std::string str_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Variant> items_;
    ComPtr<IUnknown> object;
};

/// The text form of a value for diagnostics and test output: "I4 42", "Bstr \"X\"".
std::string debugString(const Variant &value);

} // namespace com
