/*
 * Presents a QFont as an automation object whose members are read and written by id. Both
 * directions go through current() and apply(), which use the control's font while there is an
 * owner and a private copy after detach(). A write changes one member of a copy and hands the
 * whole font back, so a failed conversion never reaches the control. The same member table and
 * writer also serve to read a foreign font object into a QFont.
 */
#include "VektraFont.h"

#include "VektraCtrl.h"

#include "platform/com/Variant.h"
#include "vktcontract/VektraMembers.h"

#include <cmath>

namespace vektra {

namespace {

// These ids are what hosts pass to Invoke, so they have to stay fixed. There is no id 1; it ends
// as a member not found.
enum : com::DISPID {
    fontName = 0,
    fontSize = 2,
    fontBold = 3,
    fontItalic = 4,
    fontUnderline = 5,
    fontStrikethrough = 6,
    fontWeight = 7,
    fontCharset = 8,
};

struct FontMember
{
    const char *name;
    com::DISPID id;
};

// The order matters to fromDispatch, which applies the members from first to last: Weight comes
// after Bold and so has the last word. For a font of weight 600 that reports itself bold, Bold
// sets 700 and Weight then sets 600.
constexpr FontMember fontMembers[] = {
    {"Name", fontName},     {"Size", fontSize},           {"Bold", fontBold},
    {"Italic", fontItalic}, {"Underline", fontUnderline}, {"Strikethrough", fontStrikethrough},
    {"Weight", fontWeight}, {"Charset", fontCharset},
};

// Font weights as automation counts them (400 normal, 700 bold) and as Qt counts them
// (the same scale since Qt 6).
int weightOf(const QFont &f)
{
    return static_cast<int>(f.weight());
}

com::HRESULT readMember(const QFont &f, com::DISPID id, com::Variant &out)
{
    switch (id) {
    case fontName:
        out = com::Variant(f.family().toStdString());
        return com::S_OK;
    case fontSize:
        // Qt gives -1 as the point size of a font sized in pixels; such a font is reported as 8
        // points.
        out = com::Variant(f.pointSizeF() > 0 ? f.pointSizeF() : 8.0);
        return com::S_OK;
    case fontBold:
        out = com::Variant(f.bold());
        return com::S_OK;
    case fontItalic:
        out = com::Variant(f.italic());
        return com::S_OK;
    case fontUnderline:
        out = com::Variant(f.underline());
        return com::S_OK;
    case fontStrikethrough:
        out = com::Variant(f.strikeOut());
        return com::S_OK;
    case fontWeight:
        out = com::Variant(static_cast<std::int16_t>(weightOf(f)));
        return com::S_OK;
    // QFont has no charset, so a fixed 0 is reported.
    case fontCharset:
        out = com::Variant(static_cast<std::int16_t>(0));
        return com::S_OK;
    default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
}

// Changes `f` only when the value converts and lies in range; on failure the conversion's error
// code, or E_INVALIDARG for the range, is returned and `f` stays as it was.
com::HRESULT writeMember(QFont &f, com::DISPID id, const com::Variant &v)
{
    com::HRESULT h = com::S_OK;
    switch (id) {
    case fontName: {
        std::string name;
        if (com::succeeded(h = v.toString(name)))
            f.setFamily(QString::fromStdString(name));
        return h;
    }
    case fontSize: {
        double size = 0;
        if (com::succeeded(h = v.toR8(size))) {
            // A size Qt cannot take (zero, negative, NaN) leaves the font as it was.
            if (!(size > 0.0 && size < 10000.0))
                return com::E_INVALIDARG;
            f.setPointSizeF(size);
        }
        return h;
    }
    case fontBold:
    case fontItalic:
    case fontUnderline:
    case fontStrikethrough: {
        bool on = false;
        if (com::failed(h = v.toBool(on)))
            return h;
        if (id == fontBold)
            f.setBold(on);
        else if (id == fontItalic)
            f.setItalic(on);
        else if (id == fontUnderline)
            f.setUnderline(on);
        else
            f.setStrikeOut(on);
        return h;
    }
    case fontWeight: {
        std::int16_t w = 0;
        if (com::failed(h = v.toI2(w)))
            return h;
        // Qt 6 accepts weights from 1 to 1000 only.
        if (w < 1 || w > 1000)
            return com::E_INVALIDARG;
        f.setWeight(static_cast<QFont::Weight>(w));
        return h;
    }
    // The value is checked for being convertible and then dropped; `f` is not changed.
    case fontCharset: {
        std::int16_t c = 0;
        return v.toI2(c);
    }
    default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace

void VektraFont::detach()
{
    // Has to come before the owner is cleared, since current() reads the font through it. From
    // here on the object lives on as a separate font.
    own = current();
    owner = nullptr;
}

QFont VektraFont::current() const
{
    return owner ? owner->control.Font() : own;
}

void VektraFont::apply(const QFont &font)
{
    // With an owner the change also marks the control's persisted state modified.
    if (owner) {
        owner->control.setFont(font);
        owner->modified();
    } else {
        own = font;
    }
}

com::HRESULT VektraFont::GetIDsOfNames(std::string_view name, com::DISPID &id)
{
    for (const FontMember &m : fontMembers) {
        if (sameName(m.name, name)) {
            id = m.id;
            return com::S_OK;
        }
    }
    id = com::DISPID_UNKNOWN;
    return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT VektraFont::Invoke(com::DISPID id, std::uint16_t flags,
                                std::span<const com::Variant> args, com::Variant *result)
{
    // No exception may leave through the interface; whatever is thrown becomes an error code.
    try {
        // The put flag is tested first, so a call that carries both put and get flags is a put.
        if (flags & com::InvokePropertyPut) {
            if (args.size() != 1)
                return com::DISP_E_BADPARAMCOUNT;
            QFont f = current();
            const com::HRESULT h = writeMember(f, id, args[0]);
            // A charset write changed nothing, so applying it would only mark the control modified
            // without cause.
            if (com::succeeded(h) && id != fontCharset)
                apply(f);
            return h;
        }
        if (flags & (com::InvokePropertyGet | com::InvokeMethod)) {
            if (!args.empty())
                return com::DISP_E_BADPARAMCOUNT;
            com::Variant v;
            const com::HRESULT h = readMember(current(), id, v);
            // The member is read even when the caller wants no result, so a wrong id is still
            // reported.
            if (com::succeeded(h) && result)
                *result = std::move(v);
            return h;
        }
        return com::DISP_E_MEMBERNOTFOUND;
    } catch (...) {
        return com::DISP_E_EXCEPTION;
    }
}

// Takes over what it can: a member that is missing, can't be read or has an unusable value is
// skipped and keeps its value from `base`. `out` is written only when the function returns true.
bool VektraFont::fromDispatch(com::IDispatch *object, const QFont &base, QFont &out)
{
    if (!object)
        return false;
    QFont f = base;
    bool any = false;
    for (const FontMember &m : fontMembers) {
        com::DISPID id = com::DISPID_UNKNOWN;
        // `id` is the foreign object's own number for the name, `m.id` the one writeMember knows.
        // If the object numbers Size as 9, it is asked for 9 and the value is written as 2.
        if (com::failed(object->GetIDsOfNames(m.name, id)))
            continue;
        com::Variant v;
        if (com::failed(object->Invoke(id, com::InvokePropertyGet, {}, &v)))
            continue;
        if (com::succeeded(writeMember(f, m.id, v)))
            any = true;
    }
    if (any)
        out = f;
    return any;
}

} // namespace vektra
