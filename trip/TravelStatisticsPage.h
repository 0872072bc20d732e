#pragma once
// The shared base of the day, week and month statistics pages: the empty-period message over
// the table, the waiting indicator, and one 105/4 request per page object, sent when its view
// loads. The reply is stored, the indicator stopped, then the message and the table reload are
// queued on the main loop; a failure only stops the indicator.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "trip/AdviceRows.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/TableView.h"

namespace trip {

// What a page keeps of a statistics reply: the record when the body is a JSON object, and its
// "data" list when that is a list (elements that are no objects are left out).
struct StatisticsReply {
    std::optional<fnd::Value> record;
    std::optional<std::vector<fnd::Value>> data;
};
StatisticsReply readStatisticsReply(const std::optional<fnd::Bytes>& body);
// The empty-period message shows without a record or below 1 km (the leading whole number).
bool showsEmptyPeriod(const std::optional<fnd::Value>& record);

}  // namespace trip

class TravelStatisticsPage : public ui::Page,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public defaultScoketDelegate,
                             public TravelAnalysisFiveTableViewCellDelegate,
                             public trip::AdviceTextHolders {
  public:
    std::optional<fnd::Bytes> mydata;
    std::optional<fnd::Value> dataDic;
    std::vector<fnd::Value> dataArray;
    std::weak_ptr<ui::Label> mainlabel;
    std::weak_ptr<ui::ActivityIndicator> MYactivity;
    // The behaviour section's row identifiers.
    std::vector<std::string> behaviourRows;

    std::shared_ptr<ui::TableView> tableView() const { return table_; }
    // Requests sent by this page object (at most one).
    int requestsSent() const { return requestsSent_; }

    void loadView() override;
    void viewDidLoad() override;

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;

    void cellButtonClick(TravelAnalysisFiveTableViewCell& cell) override;
    void cellClick(const ui::IndexPath& ip);

  protected:
    virtual const char* cycleFlag() const = 0;
    virtual const char* emptyPeriodText() const = 0;
    // Journal event at set-up; none when null.
    virtual const char* setUpJournalCode() const { return nullptr; }
    virtual const trip::BehaviourPage& behaviourPage() const = 0;
    virtual int behaviourSection() const = 0;
    virtual const char* sceneId() const = 0;
    // The record as the rows read it ({} before a reply).
    const fnd::Value& record() const;

  private:
    void queryTravelStatistics();
    void stopIndicator();
    void updateViews();

    std::shared_ptr<ui::TableView> table_;
    int requestsSent_ = 0;
};
