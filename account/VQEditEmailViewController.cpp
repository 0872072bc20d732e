/*
 * Turns the shared contact-change page into an e-mail change: the account's phone is the target
 * that receives the code, so it is checked as a phone number, while the new value is checked as an
 * e-mail address.
 */
#include "account/VQEditEmailViewController.h"

#include "connection/writeJournal.h"

const ContactChangePage::PageTexts& VQEditEmailViewController::pageTexts() const {
    // Filled by position, so the order must match the fields of PageTexts.
    static const PageTexts s{
        "修改邮箱",       "phone",          "手机号", "newemail",       "新邮箱", "confirmEmail",
        msg::sendSmsCode, msg::changeEmail, "phone",  "mail",           "email",  kEmptyPhone,
        kEmptyEmail,      kCodeSent,        kChanged, kAddressesDiffer, true,     true};
    return s;
}

bool VQEditEmailViewController::targetIsValid(const std::string& trimmed) const {
    return writeJournal::checkTel(trimmed);
}

bool VQEditEmailViewController::newIsValid(const std::string& trimmed) const {
    return writeJournal::validateEmail(trimmed);
}
