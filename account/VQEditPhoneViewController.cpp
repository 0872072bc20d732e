/*
 * Turns the shared contact-change page into a phone change: the account's e-mail address is the
 * target that receives the code, so it is checked as an address, while the new value is checked as
 * a phone number.
 */
#include "account/VQEditPhoneViewController.h"

#include "connection/writeJournal.h"

// Filled by position, so the order must match the fields of PageTexts.
const ContactChangePage::PageTexts& VQEditPhoneViewController::pageTexts() const {
    static const PageTexts s{
        "修改手机号",      "email",          "邮箱",   "newphone",     "新手机号",    "confirmphone",
        msg::sendMailCode, msg::changePhone, "mail",   "phone",        "commonPhone", kEmptyEmail,
        kEmptyPhone,       kCodeSent,        kChanged, kNumbersDiffer, false,         false};
    return s;
}

bool VQEditPhoneViewController::targetIsValid(const std::string& trimmed) const {
    return writeJournal::validateEmail(trimmed);
}

bool VQEditPhoneViewController::newIsValid(const std::string& trimmed) const {
    return writeJournal::checkTel(trimmed);
}
