#pragma once
// UIViewController(BackButtonSet): one look and one behaviour for leaving a page. A page that
// wants the shared back button derives from VQPage and calls setbackbutton() once while its
// view loads; the button always sends backTolast() to that page, so a page that overrides
// backTolast() replaces the default pop with its own way out.

#include <memory>

#include "ui/Page.h"

inline constexpr const char* kBackButtonImage = "返回通用";

class VQPage : public ui::Page {
  public:
    // Sets a plain image item "返回通用" as the left bar button; a second call replaces it.
    void setbackbutton();
    // Pops this page's navigation stack, animated; nothing outside a navigation stack.
    virtual void backTolast();
};
