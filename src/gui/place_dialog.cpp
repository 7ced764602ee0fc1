#include "gui/place_dialog.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/place_dialog_rules.hpp"
#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"
#include "timecore/error.hpp"

namespace corvane::gui {

namespace {

const char* const kEditNames[5] = {"NameEdit", "LatitudeEdit", "LongitudeEdit", "ElevationEdit",
                                   "TimeZoneEdit"};
const char* const kEditLabels[5] = {
    "&Name:", "&Latitude (degrees, north +, or N/S):", "L&ongitude (degrees, east +, or E/W):",
    "&Elevation (metres):", "&Time zone (empty: local mean time):"};

}  // namespace

PlaceDlg::PlaceDlg(TPlaceDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TPlaceDlg"));
    setWindowTitle(ToQString(TPlaceDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QString::fromLatin1(kEditNames[i]));
        form->addRow(QString::fromLatin1(kEditLabels[i]), edits_[i]);
    }
    main->addLayout(form);

    auto* pick =
        new QLabel(QStringLiteral("Or pick a place of the time zone database (type to &find):"), this);
    main->addWidget(pick);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("FilterEdit"));
    pick->setBuddy(filter_);
    main->addWidget(filter_);
    cities_ = new QListWidget(this);
    cities_->setObjectName(QStringLiteral("CityList"));
    cities_->setMinimumHeight(8 * cities_->fontMetrics().lineSpacing());
    main->addWidget(cities_);

    QPushButton* cancel = nullptr;
    QBoxLayout* buttons = MakeOkCancelRow(this, ok_, cancel, false);
    noPlace_ = new QPushButton(QStringLiteral("No &place"), this);
    noPlace_->setObjectName(QStringLiteral("NoPlaceButton"));
    noPlace_->setAutoDefault(false);
    buttons->insertWidget(0, noPlace_);
    main->addLayout(buttons);

    ShowFields();
    ShowCities();
    connect(filter_, &QLineEdit::textChanged, this, [this] { ShowCities(); });
    connect(cities_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        rules_.PickCity(cities_->item(row)->data(Qt::UserRole).toInt());
        ShowFields();
    });
    connect(noPlace_, &QPushButton::clicked, this, [this] {
        rules_.NoPlace();
        QDialog::accept();
    });
}

QLineEdit* PlaceDlg::Edit(int field) const {
    return field >= 0 && field < 5 ? edits_[field] : nullptr;
}

void PlaceDlg::ShowFields() {
    const std::string* texts[5] = {&rules_.Name, &rules_.Latitude, &rules_.Longitude, &rules_.Elevation,
                                   &rules_.TimeZone};
    for (int i = 0; i < 5; ++i) edits_[i]->setText(ToQString(*texts[i]));
}

void PlaceDlg::ShowCities() {
    const QSignalBlocker block(cities_);
    cities_->clear();
    for (const int i : rules_.CitiesMatching(filter_->text().toStdString())) {
        const sky::ZoneCity& c = rules_.Cities()[static_cast<std::size_t>(i)];
        auto* item = new QListWidgetItem(ToQString(c.name + "  (" + c.zone + ")"), cities_);
        item->setData(Qt::UserRole, i);
    }
}

void PlaceDlg::accept() {
    std::string* texts[5] = {&rules_.Name, &rules_.Latitude, &rules_.Longitude, &rules_.Elevation,
                             &rules_.TimeZone};
    for (int i = 0; i < 5; ++i) *texts[i] = edits_[i]->text().toStdString();
    if (const auto refusal = rules_.OK()) {
        DialogSeam::Message(this, ToQString(refusal->Message));
        edits_[refusal->Focus]->setFocus();
        edits_[refusal->Focus]->selectAll();
        return;
    }
    QDialog::accept();
}

bool ExecPlaceDialog(QWidget* parent, std::optional<sky::UserPlace>& place, const std::string& citiesFile) {
    std::vector<sky::ZoneCity> cities;
    try {
        cities = sky::ReadZoneCities(citiesFile);
    } catch (const Error&) {
        // Without the list a place can still be typed.
    }
    TPlaceDlgRules rules(place, std::move(cities));
    PlaceDlg dialog(rules, parent);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
    place = rules.Result();
    return true;
}

}  // namespace corvane::gui
