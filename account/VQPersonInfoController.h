#pragma once
// The personal information page ("个人中心"): the profile file as fifteen rows. Personal fields
// are changed on their editors or with the bottom picker and come back through refreshCell;
// "保存" lays the fields changed here over the profile as the file holds it then, writes that,
// sends it whole as 102/6 and tells the device the car series with 105/3. A save made while a
// phone or e-mail change of the account awaits its answer waits for that answer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"
#include "widgets/VQChoicePickerView.h"

class VQPersonInfoController;

// What a page opened from a row is told: the row, its value and where to hand the new value.
struct PersonInfoEditing {
    std::weak_ptr<VQPersonInfoController> personVC;
    int cellNo = 0;
    std::string value;                // the row's value (the single-field editor's text)
    std::vector<std::string> titles;  // every row title
    std::string emailNum;             // the phone change page: the profile's e-mail
    std::string phoneNum;             // the e-mail change page: the profile's phone
    std::string userId;
};

// The editors of the rows (single field, phone, e-mail) take the hand-over through this.
class PersonInfoEditor {
  public:
    virtual ~PersonInfoEditor() = default;
    virtual void takePersonInfo(const PersonInfoEditing& editing) = 0;
};

class VQPersonInfoController : public VQPage,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public defaultScoketDelegate {
  public:
    static constexpr const char* kClassName = "VQPersonInfoController";
    static constexpr const char* kSceneId = "个人中心";
    static constexpr const char* kTitle = "个人信息";
    static constexpr const char* kSaveTitle = "保存";
    static constexpr const char* kSavedBroadcast = "SAVESUCCESS";
    static constexpr const char* kSaved = "保存成功";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kRequestFailed = "请求数据失败！";
    static constexpr const char* kPoorNetwork = "网络环境差，请稍后再试";
    static constexpr const char* kPhoneScene = "修改手机号";
    static constexpr const char* kEmailScene = "修改邮箱";
    static constexpr const char* kEditorClass = "VQEditPersonInfoController";
    static constexpr const char* kDefaultAvatar = "a00";

    // Rows whose position the page needs.
    static constexpr int kAvatarRow = 0;
    static constexpr int kCarTypeRow = 7;
    static constexpr int kAddressRow = 9;
    static constexpr int kPhoneRow = 11;
    static constexpr int kEmailRow = 12;

    // Car-series names and the codes this page stores for them ("0" M7, anything else K10).
    static constexpr const char* kSeriesM7 = "Velmo M7";
    static constexpr const char* kSeriesK10 = "Velmo K10";
    static std::string carSeriesName(const std::string& code);
    static std::string carSeriesCode(const std::string& name);

    // The rows: title and profile key, in order.
    struct Row {
        const char* title;
        const char* key;
        bool editable;
    };
    static const std::vector<Row>& rows();

    std::vector<std::string> textAry;
    std::vector<std::string> detailAryKey;
    std::vector<std::string> infoContents;
    fnd::Value loginDataDic = fnd::Value::object();
    std::shared_ptr<VQChoicePickerView> pickerView;
    std::vector<std::shared_ptr<VQChoicePickerView>> objectAry;
    ui::BarButtonItemPtr saveItem;

    std::shared_ptr<ui::TableView> tableView() const { return table_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backTolast() override;
    void initData();
    std::shared_ptr<ui::ImageView> avatar(const std::string& imageName) const;
    std::string address() const;

    // A new value for a row from an editor or a picker.
    void refreshCell(int row, const std::string& text);
    void saveToServer();
    void carType();

    // The account whose profile the page showed when it loaded.
    const std::string& userId() const { return userId_; }
    // A save waits for a contact change's answer; "保存" is disabled meanwhile.
    bool saveHeld() const { return saveHeld_; }
    // A phone or e-mail change of `userId` has ended: every open page of that account shows a
    // confirmed `value` under `key` (nothing when it was refused or failed), and the saves held
    // for it go once no other change of the account is due.
    static void contactChangeEnded(const std::string& userId, const std::string& key,
                                   const std::optional<std::string>& value);

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override {}
    void writeTimeOut() override {}

  private:
    struct Registry;

    void openEditor(int row);
    void openPicker(int row, int sourceKind);
    void push(const ui::PagePtr& page);
    void takeConfirmedChange(const std::string& key, const std::string& value);
    // Writes and sends the save, or shows why it cannot.
    void sendSave();
    void releaseHeldSave();
    void showProfile(const fnd::Value& profile);

    std::shared_ptr<ui::TableView> table_;
    std::string userId_;
    // The fields changed on this page and not yet saved, by profile key; shared with a held save,
    // which goes also when the person has left the page.
    std::shared_ptr<fnd::Value> edits_ = std::make_shared<fnd::Value>(fnd::Value::object());
    bool saveHeld_ = false;
};
