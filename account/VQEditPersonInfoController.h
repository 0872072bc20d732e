#pragma once
// The single-field editor of the personal information page: the avatar grid, or a text field or
// text view for the nickname, signature, phone, e-mail, profession and driving years. "完成"
// applies the field's rule and hands the value back to the opener, which stores and sends it
// when the user saves. Nothing is sent or written here.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/VQPersonInfoController.h"
#include "ui/CollectionView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQEditPersonInfoController : public VQPage,
                                   public PersonInfoEditor,
                                   public ui::TextFieldDelegate,
                                   public ui::TextViewDelegate,
                                   public ui::CollectionViewDataSource,
                                   public ui::CollectionViewDelegate {
  public:
    static constexpr const char* kClassName = "VQEditPersonInfoController";
    static constexpr const char* kDone = "完成";
    static constexpr const char* kNicknameTooLong = "昵称不能超过36个字母";
    static constexpr const char* kNicknameSpecial = "昵称不能包含特殊字符";
    static constexpr const char* kEnterAgain = "请重新输入";
    static constexpr const char* kBadPhone = "请输入正确的手机号";
    static constexpr const char* kBadEmail = "请输入正确的邮箱";
    static constexpr const char* kYears = "年";
    static constexpr const char* kPicked = "选择";
    static constexpr const char* kPickedFile = "选择.png";
    static constexpr const char* kNotPicked = "未选择";
    static constexpr int kAvatarCount = 21;
    static constexpr size_t kMaxNicknameBytes = 36;
    static constexpr size_t kMaxSignature = 30;
    static constexpr size_t kPhoneLength = 11;

    enum Tag {
        kAvatar = 0,
        kNickname = 5,
        kSignature = 10,
        kPhone = 11,
        kEmail = 12,
        kProfession = 13,
        kDrivingYears = 14
    };

    // Set by the opener.
    int tag = 0;
    std::vector<std::string> titleAry;
    std::string placeholderStr;
    std::string detailAry;
    std::weak_ptr<VQPersonInfoController> personVC;

    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::vector<std::string> imgNames;
    std::string headImg;
    std::optional<ui::IndexPath> lastIndex;

    void takePersonInfo(const PersonInfoEditing& editing) override;
    void viewDidLoad() override;
    void initData();
    std::string titleForTag();
    void addtextField();
    void addTextView();
    void addAvatarView();
    void done();

    void textViewDidChange(ui::TextView& view) override;
    int numberOfItems(ui::CollectionView&, int) override { return kAvatarCount; }
    ui::CollectionViewCellPtr cellForItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override {
        return ui::Size{100, 100};
    }
    std::optional<ui::EdgeInsets> insetForSection(ui::CollectionView&, int) override {
        return ui::EdgeInsets{5, 5, 5, 5};
    }
    void didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void didDeselectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

  private:
    // The value "完成" hands back, or nothing when the page stays (or has nothing to give).
    std::optional<std::string> finishedValue();
};
