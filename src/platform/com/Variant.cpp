/*
 * Implements a tagged value that holds a number, text, object, array or a reference to a caller's
 * variable, with the conversions between them. The tag vt_ combines a type with array and
 * by-reference flags and decides which member is valid. Numeric conversions first reduce the value
 * to an integer or a real through numeric(), then narrow it with a range check. changeType()
 * builds new values on those conversions, and assign() uses them to write through a reference. A
 * conversion that fails leaves its output as it was.
 */
#include "Variant.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace com {

namespace {

// A number read from any numeric or Boolean variant, before it is narrowed.
struct Number
{
    bool isInteger = true;
    std::int64_t integer = 0;
    double real = 0.0;
};

// Folds only the letters A to Z and compares other bytes exactly, so the result does not depend on
// the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The result is a view into the caller's text and is valid only as long as that text. Only spaces
// and tabs are dropped; a line break stays and makes a number unreadable.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Parses a decimal number with "." as separator; infinities and NaN are not numbers.
bool parseNumber(std::string_view text, Number &out)
{
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        // The sign is taken off by hand because from_chars does not accept a leading plus.
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // After the sign a digit or a point must follow. This refuses "--5", whose second minus
    // from_chars would accept, and the words "inf" and "nan", which it would read as values.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.'))
        return false;
    double value = 0.0;
    const auto res =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The number must use up the whole text, so "12abc" fails, and so does "1e999", which is out
    // of range for a double.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return false;
    // Text yields a real even when it reads "42"; a caller that wants an integer rounds it later.
    out.isInteger = false;
    out.real = negative ? -value : value;
    return true;
}

// Round half to even, the rule of automation's conversions into integers.
double roundHalfEven(double x)
{
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff > 0.5)
        return fl + 1.0;
    if (diff < 0.5)
        return fl;
    // Exactly halfway, the even neighbour wins: 2.5 has floor 2 and stays 2, 3.5 has floor 3 and
    // becomes 4, and -2.5 has floor -3 and becomes -2.
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

// Brings a number into the range lo to hi, both included, or reports an overflow. The bounds
// passed in this file fit in 32 bits, so they convert to double exactly; the largest 64-bit bound
// would be rounded and weaken the check.
HRESULT toInteger(const Number &n, std::int64_t lo, std::int64_t hi, std::int64_t &out)
{
    if (n.isInteger) {
        if (n.integer < lo || n.integer > hi)
            return DISP_E_OVERFLOW;
        out = n.integer;
        return S_OK;
    }
    // NaN would fail both range comparisons below and reach the integer cast, which is undefined
    // for it.
    if (!std::isfinite(n.real))
        return DISP_E_OVERFLOW;
    // Rounding comes before the range check: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and overflows.
    const double r = roundHalfEven(n.real);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        return DISP_E_OVERFLOW;
    out = static_cast<std::int64_t>(r);
    return S_OK;
}

double toDouble(const Number &n)
{
    return n.isInteger ? static_cast<double>(n.integer) : n.real;
}

// Gives the shortest text that reads back as the same value, without regard to the locale: the
// float 0.1 prints as "0.1", not with the extra digits of its double value. The buffer has room
// for the number types passed in this file.
template <class T> std::string formatNumber(T value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace

Variant Variant::null()
{
    Variant r;
    r.vt_ = static_cast<std::uint16_t>(VarType::Null);
    return r;
}

Variant Variant::ui1(std::uint8_t value)
{
    Variant r;
    r.vt_ = static_cast<std::uint16_t>(VarType::UI1);
    r.v.ui1 = value;
    return r;
}

Variant Variant::bytes(std::vector<std::uint8_t> data)
{
    Variant r;
    // Conversions switch on the whole tag, so with the array flag set this value matches none of
    // their scalar cases and is refused as a type mismatch.
    r.vt_ = VT_ARRAY | static_cast<std::uint16_t>(VarType::UI1);
    r.bytes_ = std::move(data);
    return r;
}

Variant Variant::array(std::vector<Variant> items)
{
    Variant r;
    r.vt_ = VT_ARRAY | static_cast<std::uint16_t>(VarType::Variant);
    r.items_ = std::move(items);
    return r;
}

Variant Variant::dispatch(ComPtr<IDispatch> obj)
{
    Variant r;
    r.vt_ = static_cast<std::uint16_t>(VarType::Dispatch);
    // Stores the IUnknown base of this same IDispatch pointer, which is what lets dispatchPtr()
    // cast back without a query. The new ComPtr adds its own reference; obj releases its one when
    // it goes.
    r.object = ComPtr<IUnknown>(static_cast<IUnknown *>(obj.get()));
    return r;
}

Variant Variant::unknown(ComPtr<IUnknown> obj)
{
    Variant r;
    r.vt_ = static_cast<std::uint16_t>(VarType::Unknown);
    r.object = std::move(obj);
    return r;
}

// The result borrows the target and owns nothing, so the variable must outlive each Variant that
// refers to it. The kind records the C++ type behind the untyped pointer; deref() and assign()
// cast by it, and a wrong kind would read or write the wrong width.
Variant Variant::makeRef(VarType type, RefKind kind, void *target)
{
    Variant r;
    r.vt_ = VT_BYREF | static_cast<std::uint16_t>(type);
    r.refKind = kind;
    r.v.ptr = target;
    return r;
}

Variant Variant::ref(std::int16_t &t)
{
    return makeRef(VarType::I2, RefKind::I2, &t);
}
Variant Variant::ref(std::int32_t &t)
{
    return makeRef(VarType::I4, RefKind::I4, &t);
}
Variant Variant::ref(float &t)
{
    return makeRef(VarType::R4, RefKind::R4, &t);
}
Variant Variant::ref(double &t)
{
    return makeRef(VarType::R8, RefKind::R8, &t);
}
Variant Variant::ref(bool &t)
{
    // A plain Bool variant keeps its value in the 16-bit field, but this target is a C++ bool,
    // hence a kind of its own.
    return makeRef(VarType::Bool, RefKind::NativeBool, &t);
}
Variant Variant::ref(std::string &t)
{
    return makeRef(VarType::Bstr, RefKind::Bstr, &t);
}
Variant Variant::ref(Variant &t)
{
    return makeRef(VarType::Variant, RefKind::Variant, &t);
}

IDispatch *Variant::dispatchPtr() const
{
    // Only a Dispatch variant stores an IDispatch behind its IUnknown pointer.
    if (type() != VarType::Dispatch || isByRef() || isArray())
        return nullptr;
    return static_cast<IDispatch *>(object.get());
}

// Returns a value that no longer depends on the caller's variable: a copy of what the target holds
// now. A value that is not a reference is returned as a plain copy.
Variant Variant::deref() const
{
    if (!isByRef() || !v.ptr)
        return *this;
    switch (refKind) {
    case RefKind::I2:
        return Variant(*static_cast<std::int16_t *>(v.ptr));
    case RefKind::I4:
        return Variant(*static_cast<std::int32_t *>(v.ptr));
    case RefKind::R4:
        return Variant(*static_cast<float *>(v.ptr));
    case RefKind::R8:
        return Variant(*static_cast<double *>(v.ptr));
    case RefKind::NativeBool:
        return Variant(*static_cast<bool *>(v.ptr));
    case RefKind::Bstr:
        return Variant(*static_cast<std::string *>(v.ptr));
    case RefKind::Variant: {
        const Variant &inner = *static_cast<Variant *>(v.ptr);
        // A reference to a reference is followed one step only, so no chain or loop of
        // references can run away; it holds no value (null).
        return inner.isByRef() ? Variant::null() : inner;
    }
    case RefKind::None:
        break;
    }
    return Variant();
}

// Sets isInteger and then only the matching output, integer or real. Empty counts as 0; Null,
// arrays and objects are a type mismatch.
HRESULT Variant::numeric(std::int64_t &integer, double &real, bool &isInteger) const
{
    if (isByRef()) {
        const Variant plain = deref();
        // A reference without a target comes back from deref() still by reference; refusing it
        // here ends the recursion.
        return plain.isByRef() ? DISP_E_TYPEMISMATCH : plain.numeric(integer, real, isInteger);
    }
    isInteger = true;
    switch (static_cast<VarType>(vt_)) {
    case VarType::Empty:
        integer = 0;
        return S_OK;
    case VarType::I2:
    case VarType::Bool:
        integer = v.i2;
        return S_OK;
    case VarType::I4:
        integer = v.i4;
        return S_OK;
    case VarType::UI1:
        integer = v.ui1;
        return S_OK;
    case VarType::R4:
        isInteger = false;
        real = v.r4;
        return S_OK;
    case VarType::R8:
        isInteger = false;
        real = v.r8;
        return S_OK;
    case VarType::Bstr: {
        const std::string_view text = trimmed(str_);
        if (equalsIgnoreCase(text, "true")) {
            // Automation's true is -1, all bits set, so the text "true" converts to the integer -1
            // and not to 1.
            integer = -1;
            return S_OK;
        }
        if (equalsIgnoreCase(text, "false")) {
            integer = 0;
            return S_OK;
        }
        Number n;
        if (!parseNumber(text, n))
            return DISP_E_TYPEMISMATCH;
        isInteger = false;
        real = n.real;
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

namespace {

// Number is local to this file, so the member function takes three loose outputs and this helper
// joins them.
HRESULT numberOf(const Variant &value, Number &n)
{
    return value.numeric(n.integer, n.real, n.isInteger);
}

} // namespace

// Text takes the same route as numbers: "2.5" is read as a real and rounded to 2, and "40000" is
// an overflow rather than a wrapped value.
HRESULT Variant::toI2(std::int16_t &out) const
{
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    std::int64_t x = 0;
    if (const HRESULT h = toInteger(n, -32768, 32767, x); failed(h))
        return h;
    out = static_cast<std::int16_t>(x);
    return S_OK;
}

HRESULT Variant::toI4(std::int32_t &out) const
{
    // The common case of a call by number: an I4 given for an I4 parameter.
    if (vt_ == static_cast<std::uint16_t>(VarType::I4)) {
        out = v.i4;
        return S_OK;
    }
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    std::int64_t x = 0;
    if (const HRESULT h = toInteger(n, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max(), x);
        failed(h))
        return h;
    out = static_cast<std::int32_t>(x);
    return S_OK;
}

// Accepts the signed and the unsigned 32-bit range and keeps the bits, so -1 and 4294967295 both
// give 0xFFFFFFFF. toI4 would refuse the second.
HRESULT Variant::toColor(std::uint32_t &out) const
{
    if (vt_ == static_cast<std::uint16_t>(VarType::I4)) {
        // A negative I4 is a colour with its top bit set: -2147483643 becomes 0x80000005.
        out = static_cast<std::uint32_t>(v.i4);
        return S_OK;
    }
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    std::int64_t x = 0;
    if (const HRESULT h = toInteger(n, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::uint32_t>::max(), x);
        failed(h))
        return h;
    out = static_cast<std::uint32_t>(x);
    return S_OK;
}

HRESULT Variant::toR4(float &out) const
{
    if (vt_ == static_cast<std::uint16_t>(VarType::R4)) {
        out = v.r4;
        return S_OK;
    }
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    const double d = toDouble(n);
    // Only a finite value can overflow: 1e39 is refused, while infinity and NaN pass on as their
    // float counterparts.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<float>(d);
    return S_OK;
}

HRESULT Variant::toR8(double &out) const
{
    if (vt_ == static_cast<std::uint16_t>(VarType::R8)) {
        out = v.r8;
        return S_OK;
    }
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    out = toDouble(n);
    return S_OK;
}

HRESULT Variant::toBool(bool &out) const
{
    if (vt_ == static_cast<std::uint16_t>(VarType::Bool)) {
        out = v.i2 != 0;
        return S_OK;
    }
    Number n;
    if (const HRESULT h = numberOf(*this, n); failed(h))
        return h;
    // The value is tested without rounding, so 0.5 is true here although toI4 turns it into 0.
    out = n.isInteger ? n.integer != 0 : n.real != 0.0;
    return S_OK;
}

// Empty becomes empty text, while Null, objects and arrays are refused, so a caller can tell Null
// from a blank string.
HRESULT Variant::toString(std::string &out) const
{
    if (isByRef())
        return deref().toString(out);
    switch (static_cast<VarType>(vt_)) {
    case VarType::Empty:
        out.clear();
        return S_OK;
    case VarType::Bstr:
        out = str_;
        return S_OK;
    case VarType::I2:
        out = formatNumber(v.i2);
        return S_OK;
    case VarType::I4:
        out = formatNumber(v.i4);
        return S_OK;
    case VarType::UI1:
        out = formatNumber(static_cast<unsigned>(v.ui1));
        return S_OK;
    case VarType::R4:
        // NaN fails both comparisons and so ends up as "nan". parseNumber does not accept these
        // three words, so such text does not convert back to a number.
        out = std::isfinite(v.r4) ? formatNumber(v.r4)
                                  : std::string(v.r4 > 0   ? "inf"
                                                : v.r4 < 0 ? "-inf"
                                                           : "nan");
        return S_OK;
    case VarType::R8:
        out = std::isfinite(v.r8) ? formatNumber(v.r8)
                                  : std::string(v.r8 > 0   ? "inf"
                                                : v.r8 < 0 ? "-inf"
                                                           : "nan");
        return S_OK;
    case VarType::Bool:
        // numeric() reads both words back without regard to case, so a Boolean survives the trip
        // through text.
        out = v.i2 ? "True" : "False";
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Success does not promise an object: Empty gives a null pointer, and so does a Dispatch variant
// that holds none. A null Unknown variant, in contrast, is a type mismatch.
HRESULT Variant::toDispatch(ComPtr<IDispatch> &out) const
{
    if (isByRef())
        return deref().toDispatch(out);
    if (vt_ == static_cast<std::uint16_t>(VarType::Empty)) {
        out = nullptr;
        return S_OK;
    }
    if (vt_ == static_cast<std::uint16_t>(VarType::Dispatch)) {
        out = ComPtr<IDispatch>(dispatchPtr());
        return S_OK;
    }
    if (vt_ == static_cast<std::uint16_t>(VarType::Unknown)) {
        ComPtr<IDispatch> d;
        // The query hands over a reference already added, which d owns; out is replaced only once
        // the query succeeded.
        if (object && succeeded(object->QueryInterface(IDispatch::iid, d.put()))) {
            out = std::move(d);
            return S_OK;
        }
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT Variant::toUnknown(ComPtr<IUnknown> &out) const
{
    if (isByRef())
        return deref().toUnknown(out);
    if (vt_ == static_cast<std::uint16_t>(VarType::Empty)) {
        out = nullptr;
        return S_OK;
    }
    if (vt_ == static_cast<std::uint16_t>(VarType::Dispatch) ||
        vt_ == static_cast<std::uint16_t>(VarType::Unknown)) {
        out = object;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Each case finishes reading this value before it assigns out, so out may be the source itself. A
// target of Variant only follows a reference, Empty discards the value, and Null is refused.
HRESULT Variant::changeType(VarType target, Variant &out) const
{
    switch (target) {
    case VarType::Variant:
        out = deref();
        return S_OK;
    case VarType::I2: {
        std::int16_t x = 0;
        const HRESULT h = toI2(x);
        if (succeeded(h))
            out = Variant(x);
        return h;
    }
    case VarType::I4: {
        std::int32_t x = 0;
        const HRESULT h = toI4(x);
        if (succeeded(h))
            out = Variant(x);
        return h;
    }
    case VarType::UI1: {
        std::int32_t x = 0;
        HRESULT h = toI4(x);
        // The value is rounded as an I4 first and then checked against a byte: 255.4 gives 255,
        // while 256 and -1 overflow.
        if (succeeded(h) && (x < 0 || x > 255))
            h = DISP_E_OVERFLOW;
        if (succeeded(h))
            out = Variant::ui1(static_cast<std::uint8_t>(x));
        return h;
    }
    case VarType::R4: {
        float x = 0;
        const HRESULT h = toR4(x);
        if (succeeded(h))
            out = Variant(x);
        return h;
    }
    case VarType::R8: {
        double x = 0;
        const HRESULT h = toR8(x);
        if (succeeded(h))
            out = Variant(x);
        return h;
    }
    case VarType::Bool: {
        bool x = false;
        const HRESULT h = toBool(x);
        if (succeeded(h))
            out = Variant(x);
        return h;
    }
    case VarType::Bstr: {
        std::string x;
        const HRESULT h = toString(x);
        if (succeeded(h))
            out = Variant(std::move(x));
        return h;
    }
    case VarType::Dispatch: {
        ComPtr<IDispatch> d;
        const HRESULT h = toDispatch(d);
        if (succeeded(h))
            out = Variant::dispatch(std::move(d));
        return h;
    }
    case VarType::Unknown: {
        ComPtr<IUnknown> u;
        const HRESULT h = toUnknown(u);
        if (succeeded(h))
            out = Variant::unknown(std::move(u));
        return h;
    }
    case VarType::Empty:
        out = Variant();
        return S_OK;
    case VarType::Null:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

// Converts the value to the type of the variable referred to and stores it there. The function is
// const because only the target changes, not this Variant; when the conversion fails the target
// keeps its old value.
HRESULT Variant::assign(const Variant &value) const
{
    if (!isByRef() || !v.ptr)
        return DISP_E_TYPEMISMATCH;
    switch (refKind) {
    case RefKind::I2:
        return value.toI2(*static_cast<std::int16_t *>(v.ptr));
    case RefKind::I4:
        return value.toI4(*static_cast<std::int32_t *>(v.ptr));
    case RefKind::R4:
        return value.toR4(*static_cast<float *>(v.ptr));
    case RefKind::R8:
        return value.toR8(*static_cast<double *>(v.ptr));
    case RefKind::NativeBool:
        return value.toBool(*static_cast<bool *>(v.ptr));
    case RefKind::Bstr: {
        std::string s;
        const HRESULT h = value.toString(s);
        if (succeeded(h))
            *static_cast<std::string *>(v.ptr) = std::move(s);
        return h;
    }
    // A Variant target takes the value with its own type, without conversion. The value is
    // dereferenced first so that the target does not keep a pointer into another caller's
    // variable.
    case RefKind::Variant:
        *static_cast<Variant *>(v.ptr) = value.deref();
        return S_OK;
    case RefKind::None:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

bool operator==(const Variant &a, const Variant &b)
{
    // There is no conversion between types: an I2 of 5 differs from an I4 of 5, and Empty differs
    // from Null.
    if (a.vt_ != b.vt_)
        return false;
    // References are equal when they point at the same variable; two variables with equal contents
    // do not count.
    if (a.isByRef())
        return a.v.ptr == b.v.ptr;
    // Comparing both containers needs no look at the element type, since the array factories fill
    // one and leave the other empty.
    if (a.isArray())
        return a.bytes_ == b.bytes_ && a.items_ == b.items_;
    switch (a.type()) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::I2:
    case VarType::Bool:
        return a.v.i2 == b.v.i2;
    case VarType::I4:
        return a.v.i4 == b.v.i4;
    case VarType::UI1:
        return a.v.ui1 == b.v.ui1;
    case VarType::R4:
        return a.v.r4 == b.v.r4;
    // By floating-point rules NaN differs from itself, so a Variant holding NaN is not equal to
    // its own copy.
    case VarType::R8:
        return a.v.r8 == b.v.r8;
    case VarType::Bstr:
        return a.str_ == b.str_;
    case VarType::Dispatch:
    case VarType::Unknown:
        // Compares the stored pointers without asking the objects for their identity, so two
        // different interfaces of one object can compare unequal.
        return a.object == b.object;
    case VarType::Variant:
        break;
    }
    return false;
}

// Describes a value for people, with its type in front, such as "I4 7" or "ByRef I4 7". Arrays
// show only their element count, and quotes inside text are not escaped.
std::string debugString(const Variant &value)
{
    if (value.isByRef())
        return "ByRef " + debugString(value.deref());
    if (value.isArray()) {
        if (value.type() == VarType::UI1)
            return "Bytes[" + std::to_string(value.byteArray().size()) + "]";
        return "Array[" + std::to_string(value.items().size()) + "]";
    }
    std::string text;
    switch (value.type()) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::Dispatch:
        return value.dispatchPtr() ? "Dispatch" : "Dispatch null";
    case VarType::Unknown:
        return "Unknown";
    case VarType::Bstr:
        return "Bstr \"" + value.str() + "\"";
    case VarType::I2:
        // The result can be ignored here and in the number cases below, because toString()
        // succeeds for each of these types.
        value.toString(text);
        return "I2 " + text;
    case VarType::I4:
        value.toString(text);
        return "I4 " + text;
    case VarType::R4:
        value.toString(text);
        return "R4 " + text;
    case VarType::R8:
        value.toString(text);
        return "R8 " + text;
    case VarType::Bool:
        value.toString(text);
        return "Bool " + text;
    case VarType::UI1:
        value.toString(text);
        return "UI1 " + text;
    case VarType::Variant:
        break;
    }
    return "?";
}

} // namespace com
