#pragma once

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <QFont>

namespace vektra {

class VektraCtrl;

/// The stock Font property's object: a dispatch object with the members of a standard
/// font (Name 0, Size 2 in points, Bold 3, Italic 4, Underline 5, Strikethrough 6,
/// Weight 7, Charset 8). While bound to its control it reads the control's font and a
/// set changes it; once the control is gone it keeps a font of its own.
class VektraFont final : public com::Object<com::IDispatch>, private com::ModuleObject
{
public:
    explicit VektraFont(VektraCtrl *owner) : owner(owner) {}

    /// The control goes away: from now on the object holds its own copy.
    void detach();

    com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID &id) override;
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result) override;

    /// The font described by any dispatch object with (some of) the members above, based
    /// on `base` for the members it lacks; false when the object answers none of them.
    static bool fromDispatch(com::IDispatch *object, const QFont &base, QFont &out);

private:
    QFont current() const;
    void apply(const QFont &font);

    VektraCtrl *owner;
    QFont own;
};

} // namespace vektra
