#pragma once
// A page that others open by class name and tell, through an identifier, who opened it: the
// dealer query takes "Keepup" from the booking forms (its answer's notification name) and
// "fromRescue" from the rescue page (show the rescue hotlines). The opener sets it before the
// page is shown; a page that does not take one is simply shown.

#include <memory>
#include <string>

class VQIdentifiedPage {
  public:
    virtual ~VQIdentifiedPage() = default;
    virtual void setIdentifier(const std::string& identifier) = 0;
};

// Sets the identifier when the page takes one; true when it did.
template <class P>
bool setPageIdentifier(const std::shared_ptr<P>& page, const std::string& identifier) {
    auto identified = std::dynamic_pointer_cast<VQIdentifiedPage>(page);
    if (!identified) return false;
    identified->setIdentifier(identifier);
    return true;
}
