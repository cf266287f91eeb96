#pragma once

#include "Unknown.h"

#include <string>
#include <vector>

class QDialog;
class QWidget;

/// What a host needs of an object that has a window: the window inside one of the host's
/// own, and the object's property pages (the Properties verb).
namespace com {

struct IControlWindow : IUnknown
{
    static constexpr Guid iid = guidOf("{473076ED-E56F-4227-857F-FFE9CE6433DB}");

    /// The object's window as a child of `parent`: made at the first call, the same
    /// window afterwards. The object owns it; the host only lays it out.
    virtual HRESULT CreateControlWindow(QWidget *parent, QWidget **window) = 0;
    /// Destroys the window; the object keeps its state and may make a new one.
    virtual HRESULT DestroyControlWindow() = 0;

protected:
    ~IControlWindow() = default;
};

/// The classes of the property pages an object offers.
struct IPropertyPages : IUnknown
{
    static constexpr Guid iid = guidOf("{00FCCBA2-8019-4AE3-A1A4-468A3833606C}");

    virtual HRESULT GetPages(std::vector<Guid> &pages) = 0;

protected:
    ~IPropertyPages() = default;
};

/// One property page: its title and its widget.
struct IPropertyPage : IUnknown
{
    static constexpr Guid iid = guidOf("{F5B570FA-E6C4-40DC-8CE2-11012132CECD}");

    virtual HRESULT GetTitle(std::string &title) = 0;
    /// A new widget of the page, owned by `parent`.
    virtual HRESULT CreatePage(QWidget *parent, QWidget **page) = 0;

protected:
    ~IPropertyPage() = default;
};

/// The Properties verb: a dialog owned by `owner` with one tab per page the object
/// names (each page class created through the registry), shown without blocking; null
/// when the object offers no page that can be created. The dialog deletes itself when
/// closed.
QDialog *showPropertyPages(IUnknown *object, QWidget *owner);

} // namespace com
