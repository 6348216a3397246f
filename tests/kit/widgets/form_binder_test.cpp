// The form binder and the one number reader: what reads as a number and what is refused, what a
// number field shows while typed into (in English and Arabic), the errors under the fields, an
// edit clearing its own, reading back, the first error focused and scrolled into view, fields
// bound to a record's values both ways, a form that keeps a draft changed by every edit, and a
// form sheet following its controller and closing after its write.

#include "kit/design_system/design_test_support.h"

#include "support/network/settle.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::FormCloses)

namespace {

const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// A form in a short scroll area: a name at the top, a spacer taller than the view, then a
// guests and a price field far below it.
struct Form {
    std::unique_ptr<QWidget> window;
    QScrollArea *scroll = nullptr;
    QWidget *body = nullptr;
    AppTextField *name = nullptr;
    AppNumberField *guests = nullptr;
    AppMoneyField *price = nullptr;
    FormBinder *fields = nullptr;
    QStringList edited;

    explicit Form(const QString &language = QStringLiteral("en"))
    {
        useKitTheme(language);
        window = makeWindow(400, 300, language);
        scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        body = new QWidget;
        auto *column = new QVBoxLayout(body);
        name = new AppTextField(QString());
        guests = new AppNumberField(QString());
        price = new AppMoneyField(QString(), sar);
        auto *spacer = new QWidget;
        spacer->setFixedHeight(900);
        column->addWidget(name);
        column->addWidget(spacer);
        column->addWidget(guests);
        column->addWidget(price);
        scroll->setWidget(body);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        fields = new FormBinder(body);
        fields->bind(QStringLiteral("name"), name, FormBinder::Label([] { return QStringLiteral("Name"); }));
        fields->bind(QStringLiteral("minGuests"), guests, FormBinder::Label([] { return QStringLiteral("Guests"); }),
                     {QStringLiteral("maxGuests")});
        fields->bind(QStringLiteral("extras.2.price"), price);
        fields->setOnEdited([this](const QStringList &keys) { edited += keys; });
        settle();
    }

    bool visibleInScroll(QWidget *view) const
    {
        const QRect shown(view->mapTo(scroll->viewport(), QPoint(0, 0)), view->size());
        return scroll->viewport()->rect().contains(shown);
    }
};

FailurePtr failureOf(FieldReasons reasons)
{
    return ValidationFailure::of(std::move(reasons));
}

// A record with a value of every kind a field holds, one of them inside a part of it.
struct Party {
    struct Size {
        int guests = 0;
        std::optional<qint64> children;
    };
    QString name;
    std::optional<QString> note;
    Size size;
    double hours = 0;
    Money price = Money::zero(sar);
    std::optional<Money> deposit;
    bool outdoor = false;
};

// A form of those fields, each bound once to its value.
struct PartyForm {
    std::unique_ptr<QWidget> window;
    AppTextField *name = new AppTextField(QString());
    AppTextField *note = new AppTextField(QString());
    AppNumberField *guests = new AppNumberField(QString());
    AppNumberField *children = new AppNumberField(QString());
    AppNumberField *hours = new AppNumberField(QString(), 2);
    AppMoneyField *price = new AppMoneyField(QString(), sar);
    AppMoneyField *deposit = new AppMoneyField(QString(), sar);
    AppSwitchTile *outdoor = new AppSwitchTile(QStringLiteral("Outdoor"), false);
    FormBinder *fields = nullptr;
    QStringList edited;

    PartyForm()
    {
        useKitTheme(QStringLiteral("en"));
        window = makeWindow(400, 900);
        auto *column = new QVBoxLayout(window.get());
        for (QWidget *field : std::initializer_list<QWidget *>{name, note, guests, children, hours, price, deposit})
            column->addWidget(field);
        column->addWidget(outdoor);
        fields = new FormBinder(window.get());
        fields->bind(QStringLiteral("name"), name, nullptr, &Party::name);
        fields->bind(QStringLiteral("note"), note, nullptr, &Party::note);
        fields->bind(QStringLiteral("guests"), guests, nullptr, recordValue(&Party::size, &Party::Size::guests));
        fields->bind(QStringLiteral("children"), children, nullptr, recordValue(&Party::size, &Party::Size::children));
        fields->bind(QStringLiteral("hours"), hours, nullptr, &Party::hours);
        fields->bind(QStringLiteral("price"), price, nullptr, &Party::price);
        fields->bind(QStringLiteral("deposit"), deposit, nullptr, &Party::deposit);
        fields->bind(QStringLiteral("outdoor"), outdoor, nullptr, &Party::outdoor);
        fields->setOnEdited([this](const QStringList &keys) { edited += keys; });
        settle();
    }
};

// Saves the guests of a party; the test decides what the server answers.
class PartyEditor final : public SubmitController {
public:
    QCoro::Task<Outcome<Party>> save(Party party)
    {
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
        return execute([this, party]() -> QCoro::Task<Result<Party>> {
            ++writes;
            if (refuse)
                co_return Err{failureOf({{QStringLiteral("guests"), ValidationReason::outOfRange}})};
            co_return Ok{party};
        });
    }
    bool refuse = false;
    int writes = 0;
};
const NotifierProvider<PartyEditor> partyEditorProvider{{.autoDispose = true}};

// A form sheet on the steps a feature form uses: fields bound once, the controller followed once
// open, and the write closing the sheet and reporting on the page.
class PartySheet final : public AppFormSheet {
public:
    explicit PartySheet(FormCloses closes)
        : AppFormSheet(QStringLiteral("Party"), QStringLiteral("Save"), QStringLiteral("Cancel")), m_closes(closes)
    {
        addField(name);
        addField(guests);
        fields->bind(QStringLiteral("name"), name, nullptr, &Party::name);
        fields->bind(QStringLiteral("guests"), guests, nullptr, recordValue(&Party::size, &Party::Size::guests));
        Party garden;
        garden.name = QStringLiteral("Garden");
        garden.size.guests = 40;
        fields->load(garden);
        connect(this, &AppFormSheet::submitRequested, this,
                [this] { fireAndForget(save(), QStringLiteral("saving a party")); });
    }

    AppTextField *name = new AppTextField(QString());
    AppNumberField *guests = new AppNumberField(QString());
    FormBinder *fields = new FormBinder(this);

protected:
    void opened(ProviderContainer &container) override { fields->follow(this, container, partyEditorProvider); }

private:
    QCoro::Task<void> save()
    {
        Party party;
        if (!fields->read(party))
            co_return;
        auto done = [](const Party &saved) { return QStringLiteral("%1 saved.").arg(saved.name); };
        ActionReport<Party> closing = closingForm<Party>(this, {.done = done}, m_closes);
        co_await reportResult(this, containerOf(this).read(partyEditorProvider.notifier()).save(party), std::move(closing));
    }

    FormCloses m_closes;
};

// A page in a window, with the scope its sheets open in (the scope outlives the window).
struct PartyPage {
    ProviderContainer container;
    std::unique_ptr<QWidget> window;
    AppPage *page = nullptr;

    PartyPage()
    {
        useKitTheme(QStringLiteral("en"));
        window = makeWindow(900, 700);
        provideContainer(window.get(), container);
        page = new AppPage(QStringLiteral("Parties"));
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(page);
    }
};

} // namespace

class FormBinderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read"); // invalid: unreadable
        QTest::newRow("spaces around") << "  42 " << QVariant(qint64(42));
        QTest::newRow("negative") << "-7" << QVariant(qint64(-7));
        QTest::newRow("plus") << "+3" << QVariant(qint64(3));
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٤٢") << QVariant(qint64(42));
        QTest::newRow("largest") << "9223372036854775807" << QVariant(qint64(9223372036854775807LL));
        QTest::newRow("past the range") << "99999999999999999999" << QVariant();
        QTest::newRow("a fraction") << "4.2" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("spaces") << "   " << QVariant();
        QTest::newRow("grouped") << "1,000" << QVariant();
        QTest::newRow("hexadecimal") << "0x1F" << QVariant();
        QTest::newRow("inner space") << "4 2" << QVariant();
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        NumberReader reader;
        const std::optional<qint64> value = reader.integer(text, QStringLiteral("capacity"));
        QCOMPARE(NumberReader::readInteger(text), value);
        QCOMPARE(value.has_value(), read.isValid());
        if (value)
            QCOMPARE(*value, read.toLongLong());
        QCOMPARE(reader.allRead(), read.isValid());
        QCOMPARE(reader.unreadable().contains(QStringLiteral("capacity")), !read.isValid());
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("fraction") << "12.5" << QVariant(12.5);
        QTest::newRow("whole") << " 3 " << QVariant(3.0);
        QTest::newRow("leading point") << ".5" << QVariant(0.5);
        QTest::newRow("trailing point") << "3." << QVariant(3.0);
        QTest::newRow("negative") << "-0.25" << QVariant(-0.25);
        QTest::newRow("Arabic decimal separator") << QStringLiteral("١٢٫٥") << QVariant(12.5);
        QTest::newRow("comma") << "12,5" << QVariant();
        QTest::newRow("exponent") << "1e5" << QVariant();
        QTest::newRow("not a number") << "NaN" << QVariant();
        QTest::newRow("infinite") << "inf" << QVariant();
        QTest::newRow("a lone point") << "." << QVariant();
        QTest::newRow("past every double") << QString(400, QLatin1Char('9')) << QVariant();
    }
    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        NumberReader reader;
        const std::optional<double> value = reader.decimal(text, QStringLiteral("rate"));
        QCOMPARE(NumberReader::readDecimal(text), value);
        QCOMPARE(value.has_value(), read.isValid());
        if (value)
            QCOMPARE(*value, read.toDouble());
        QCOMPARE(reader.allRead(), read.isValid());
    }

    void moneyReadsAsTheMoneyField()
    {
        NumberReader reader;
        const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        QCOMPARE(reader.money(QStringLiteral(" 1500.5 "), sar, QStringLiteral("price")), std::optional<Money>(Money(150050, sar)));
        QVERIFY(reader.allRead());
        QCOMPARE(reader.money(QStringLiteral("abc"), sar, QStringLiteral("price")), std::nullopt);
        QVERIFY(!reader.allRead());
    }

    // What a person types into a number field stays as typed; reading it gives the number, or
    // "Enter a number." under the field — never another number made of part of the text.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("read"); // invalid: "Enter a number."
        QTest::newRow("en whole") << "en" << 0 << "72" << QVariant(72.0);
        QTest::newRow("en spaces around") << "en" << 0 << " 72 " << QVariant(72.0);
        QTest::newRow("en decimal comma") << "en" << 2 << "12,5" << QVariant();
        QTest::newRow("en exponent") << "en" << 0 << "1e9" << QVariant();
        QTest::newRow("en exponent, decimal") << "en" << 2 << "1e9" << QVariant();
        QTest::newRow("en grouped") << "en" << 0 << "30,000" << QVariant();
        QTest::newRow("en decimal point") << "en" << 2 << "12.5" << QVariant(12.5);
        QTest::newRow("en fraction in a whole field") << "en" << 0 << "12.5" << QVariant();
        QTest::newRow("en letters") << "en" << 0 << "12a" << QVariant();
        QTest::newRow("en empty") << "en" << 0 << "" << QVariant();
        QTest::newRow("ar Arabic-Indic digits") << "ar" << 0 << QStringLiteral("٧٢") << QVariant(72.0);
        QTest::newRow("ar Arabic decimal separator") << "ar" << 2 << QStringLiteral("١٢٫٥") << QVariant(12.5);
        QTest::newRow("ar decimal point") << "ar" << 2 << "12.5" << QVariant(12.5);
        QTest::newRow("ar comma") << "ar" << 2 << "12,5" << QVariant();
        QTest::newRow("ar Arabic comma") << "ar" << 2 << QStringLiteral("١٢،٥") << QVariant();
        QTest::newRow("ar exponent") << "ar" << 0 << "1e9" << QVariant();
    }
    void typedNumbers()
    {
        QFETCH(QString, language);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QVariant, read);
        Form form(language);
        form.guests->setDecimals(decimals);
        form.guests->lineEdit()->setFocus();
        typeText(form.guests->lineEdit(), typed);
        QCOMPARE(form.guests->text(), typed);

        form.fields->startReading();
        const std::optional<double> value = decimals > 0 ? form.fields->decimal(form.guests)
                                                         : [&]() -> std::optional<double> {
                                                               const auto whole = form.fields->integer(form.guests);
                                                               return whole ? std::optional<double>(double(*whole)) : std::nullopt;
                                                           }();
        QCOMPARE(form.fields->finishReading(), read.isValid());
        QCOMPARE(value.has_value(), read.isValid());
        if (value)
            QCOMPARE(*value, read.toDouble());
        const QString refusal = language == QLatin1String("ar") ? QStringLiteral("أدخل رقمًا.") : QStringLiteral("Enter a number.");
        QCOMPARE(form.guests->error(), read.isValid() ? QString() : refusal);
        QCOMPARE(form.guests->text(), typed); // reading changes nothing either
    }

    // The write's validation failure shows under the fields it names (with the form's own text
    // for a reason where it has one) and on the banner; an edit clears its field and the keys it
    // names, and tells the form which keys went.
    void errorsShowAndAnEditClearsItsOwn()
    {
        Form form;
        form.fields->setMessages([](const QString &key) {
            return key == QLatin1String("minGuests")
                ? ReasonMessages{{ValidationReason::outOfRange, QStringLiteral("Up to 5000 guests.")}}
                : ReasonMessages{};
        });
        const FailurePtr failure = failureOf({{QStringLiteral("name"), ValidationReason::required},
                                              {QStringLiteral("minGuests"), ValidationReason::outOfRange},
                                              {QStringLiteral("extras.2.price"), ValidationReason::outOfRange}});
        form.fields->show(failure);
        QCOMPARE(form.name->error(), QStringLiteral("This field is required."));
        QCOMPARE(form.guests->error(), QStringLiteral("Up to 5000 guests."));
        QCOMPARE(form.price->error(), QStringLiteral("This value is out of range."));
        QCOMPARE(form.fields->formError(failure), std::optional<QString>(QStringLiteral("Check the fields marked below.")));
        QCOMPARE(form.fields->formError(failureOf({{QStringLiteral("venueId"), ValidationReason::required}})),
                 std::optional<QString>(QStringLiteral("This field is required.")));
        QCOMPARE(form.fields->keys(), (QStringList{"name", "minGuests", "extras.2.price"}));
        QCOMPARE(form.name->label(), QStringLiteral("Name"));

        form.guests->lineEdit()->setFocus();
        QTest::keyClicks(form.guests->lineEdit(), QStringLiteral("5"));
        QCOMPARE(form.edited, (QStringList{"minGuests", "maxGuests"}));
        // The failure itself is the form's controller's: shown again without the edited keys.
        form.fields->show(std::static_pointer_cast<const ValidationFailure>(failure)->without(form.edited));
        QCOMPARE(form.guests->error(), QString());
        QCOMPARE(form.name->error(), QStringLiteral("This field is required."));

        // A refused number stays marked until its field is edited, also through a later failure.
        form.price->setText(QStringLiteral("1e9"));
        form.fields->startReading();
        QCOMPARE(form.fields->money(form.price), std::nullopt);
        QVERIFY(!form.fields->finishReading());
        form.fields->show(nullptr);
        QCOMPARE(form.price->error(), QStringLiteral("Enter a number."));
        form.price->lineEdit()->setFocus();
        form.price->lineEdit()->selectAll();
        QTest::keyClicks(form.price->lineEdit(), QStringLiteral("10.5"));
        QCOMPARE(form.price->error(), QString());
        form.fields->startReading();
        QCOMPARE(form.fields->money(form.price), std::optional<Money>(Money(1050, sar)));
        QVERIFY(form.fields->finishReading());
    }

    // After a failed save the topmost field in error takes the focus and is scrolled into view,
    // whether the failure came from reading the numbers or from the write; a failure that shows
    // while no write ended (an edit clearing one key) moves nothing.
    void theFirstErrorIsFocusedInView()
    {
        Form form;
        QVERIFY(!form.visibleInScroll(form.guests));
        form.guests->setText(QStringLiteral("12,5"));
        form.fields->startReading();
        form.fields->integer(form.guests);
        form.fields->money(form.price);
        QVERIFY(!form.fields->finishReading());
        QVERIFY(form.guests->lineEdit()->hasFocus());
        QVERIFY(form.visibleInScroll(form.guests));

        form.scroll->verticalScrollBar()->setValue(0);
        form.name->lineEdit()->setFocus();
        form.fields->startReading();
        form.guests->setText(QStringLiteral("12"));
        form.fields->integer(form.guests);
        QVERIFY(form.fields->finishReading());
        const FailurePtr failure = failureOf({{QStringLiteral("extras.2.price"), ValidationReason::outOfRange},
                                              {QStringLiteral("minGuests"), ValidationReason::outOfRange}});
        form.fields->show(failure, /*busy*/ false);
        QVERIFY(form.name->lineEdit()->hasFocus()); // no write ended
        form.fields->show(nullptr, /*busy*/ true);
        form.fields->show(failure, /*busy*/ false);
        QVERIFY(form.guests->lineEdit()->hasFocus()); // above the price, though named after it
        QVERIFY(form.visibleInScroll(form.guests));
        QCOMPARE(form.scroll->verticalScrollBar()->value() > 0, true);
    }

    // A list's rows are declared again at their new positions; the old keys go.
    void rowsAreDeclaredAgain()
    {
        Form form;
        form.fields->unbind(QStringLiteral("extras"));
        QCOMPARE(form.fields->keys(), (QStringList{"name", "minGuests"}));
        form.fields->bind(QStringLiteral("extras.0.price"), form.price);
        form.fields->show(failureOf({{QStringLiteral("extras.0.price"), ValidationReason::outOfRange}}));
        QCOMPARE(form.price->error(), QStringLiteral("This value is out of range."));
    }

    // Loading a record starts every bound field at its value, in the form's own writing of it, and
    // is no edit.
    void fieldsStartAtTheRecord()
    {
        PartyForm form;
        form.fields->load(Party{.name = QStringLiteral("Garden"),
                                .note = std::nullopt,
                                .size = {.guests = 120, .children = std::nullopt},
                                .hours = 4.5,
                                .price = Money(150050, sar),
                                .deposit = std::nullopt,
                                .outdoor = true});
        QCOMPARE(form.name->text(), QStringLiteral("Garden"));
        QCOMPARE(form.note->text(), QString());
        QCOMPARE(form.guests->text(), QStringLiteral("120"));
        QCOMPARE(form.children->text(), QString());
        QCOMPARE(form.hours->text(), QStringLiteral("4.5"));
        QCOMPARE(form.price->text(), QStringLiteral("1500.50"));
        QCOMPARE(form.deposit->text(), QString());
        QVERIFY(form.outdoor->value());
        QVERIFY(form.edited.isEmpty());

        Party loaded;
        loaded.note = QStringLiteral("Side gate");
        loaded.size.children = 12;
        loaded.hours = 0.1;
        loaded.deposit = Money(50000, sar);
        form.fields->load(loaded);
        QCOMPARE(form.note->text(), QStringLiteral("Side gate"));
        QCOMPARE(form.children->text(), QStringLiteral("12"));
        QCOMPARE(form.hours->text(), QStringLiteral("0.1"));
        QCOMPARE(form.deposit->text(), QStringLiteral("500"));
        QVERIFY(!form.outdoor->value());

        // A large round decimal and a negative zero show as typed numbers, and read back.
        for (const auto &[hours, shown] : {std::pair{1e6, QStringLiteral("1000000")}, std::pair{-0.0, QStringLiteral("0")}}) {
            loaded.hours = hours;
            form.fields->load(loaded);
            QCOMPARE(form.hours->text(), shown);
            Party read;
            QVERIFY(form.fields->read(read));
            QCOMPARE(read.hours, hours);
        }
    }

    // A value declared blank for a new record starts empty, whatever the record holds, and is
    // still required: left empty, it is refused under its field; a record that is not new shows
    // it as any other.
    void aBlankValueStartsEmptyAndIsStillRequired()
    {
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(400, 300);
        auto *column = new QVBoxLayout(window.get());
        auto *guests = new AppNumberField(QString());
        auto *price = new AppMoneyField(QString(), sar);
        column->addWidget(guests);
        column->addWidget(price);
        auto *fields = new FormBinder(window.get());
        const auto isNew = [](const Party &party) { return party.name.isEmpty(); };
        fields->bind(QStringLiteral("guests"), guests, nullptr,
                     recordValue(&Party::size, &Party::Size::guests).blankWhen(isNew));
        fields->bind(QStringLiteral("price"), price, nullptr, recordValue(&Party::price).blankWhen(isNew));

        Party saved;
        saved.name = QStringLiteral("Garden");
        saved.size.guests = 0;
        saved.price = Money(0, sar);
        fields->load(saved);
        QCOMPARE(guests->text(), QStringLiteral("0"));
        QCOMPARE(price->text(), QStringLiteral("0"));

        fields->load(Party{});
        QCOMPARE(guests->text(), QString());
        QCOMPARE(price->text(), QString());
        Party read;
        QVERIFY(!fields->read(read));
        QCOMPARE(fields->error(QStringLiteral("guests")), QStringLiteral("Enter a number."));
        QCOMPARE(fields->error(QStringLiteral("price")), QStringLiteral("Enter a number."));
    }

    // Reading back puts every readable value into the record: an optional value left empty is
    // none, a required number left empty or any text that is no number is refused under its
    // field and leaves the record's value as it was, and a number beyond the member's range is
    // kept beyond it rather than wrapped into it.
    void valuesReadBack_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QVariant>("readNote");     // null: none
        QTest::addColumn<int>("readGuests");
        QTest::addColumn<QVariant>("readChildren"); // null: none
        QTest::addColumn<qint64>("readPrice");      // in minor units
        const QVariant none;
        QTest::newRow("all given") << " Side gate " << QStringLiteral("٣٠") << "4" << "99.999" << QStringList{}
                                   << QVariant(" Side gate ") << 30 << QVariant(qint64(4)) << qint64(10000);
        QTest::newRow("optional ones empty") << "   " << "30" << " " << "10" << QStringList{} << none << 30 << none
                                             << qint64(1000);
        QTest::newRow("a required number empty")
            << "" << "" << "" << "10" << QStringList{"guests"} << none << -1 << none << qint64(1000);
        QTest::newRow("no numbers") << "" << "12,5" << "x" << "1e3" << QStringList{"guests", "children", "price"}
                                    << none << -1 << QVariant(qint64(-1)) << qint64(-1);
        QTest::newRow("beyond an int") << "" << "99999999999" << "" << "0" << QStringList{} << none
                                       << std::numeric_limits<int>::max() << none << qint64(0);
    }
    void valuesReadBack()
    {
        QFETCH(QString, note);
        QFETCH(QString, guests);
        QFETCH(QString, children);
        QFETCH(QString, price);
        QFETCH(QStringList, refused);
        QFETCH(QVariant, readNote);
        QFETCH(int, readGuests);
        QFETCH(QVariant, readChildren);
        QFETCH(qint64, readPrice);
        PartyForm form;
        form.name->setText(QStringLiteral("Roof"));
        form.note->setText(note);
        form.guests->setText(guests);
        form.children->setText(children);
        form.hours->setText(QStringLiteral("2.5"));
        form.price->setText(price);
        form.deposit->setText(QString());
        QTest::mouseClick(form.outdoor, Qt::LeftButton);
        QVERIFY(form.outdoor->value()); // a picked value shows at once

        // What was in the record before: kept where a value is refused (-1 marks those).
        Party party;
        party.note = QStringLiteral("old");
        party.size = {-1, -1};
        party.price = Money(-1, sar);
        party.deposit = Money(5, sar);
        QCOMPARE(form.fields->read(party), refused.isEmpty());
        QCOMPARE(party.name, QStringLiteral("Roof"));
        QCOMPARE(party.note, readNote.isNull() ? std::nullopt : std::optional<QString>(readNote.toString()));
        QCOMPARE(party.size.guests, readGuests);
        QCOMPARE(party.size.children,
                 readChildren.isNull() ? std::nullopt : std::optional<qint64>(readChildren.toLongLong()));
        QCOMPARE(party.hours, 2.5);
        QCOMPARE(party.price, Money(readPrice, sar));
        QCOMPARE(party.deposit, std::nullopt);
        QVERIFY(party.outdoor);
        for (const QString &key : form.fields->keys())
            QCOMPARE(form.fields->error(key), refused.contains(key) ? QStringLiteral("Enter a number.") : QString());
    }

    // A form that keeps a draft: each edit of a bound field hands the form a copy of the draft
    // holding the field's new value and nothing else changed, and a number that does not read
    // leaves the draft as it was and is marked. Showing the draft writes only the fields that say
    // something else: never the one being typed in, nor a number typed another way ("0120").
    void aKeptDraftChangesWithEachEditAndShowsInPlace()
    {
        PartyForm form;
        Party draft;
        draft.name = QStringLiteral("Garden");
        draft.size.guests = 120;
        draft.price = Money(150050, sar);
        QList<Party> updates;
        form.fields->keepDraft<Party>([&draft]() -> const Party & { return draft; }, [&](Party next) {
            updates << next;
            draft = std::move(next);
        });
        form.fields->showDraft();
        QCOMPARE(form.name->text(), QStringLiteral("Garden"));
        QCOMPARE(form.guests->text(), QStringLiteral("120"));
        QCOMPARE(form.price->text(), QStringLiteral("1500.50"));
        QCOMPARE(form.children->text(), QString());
        QVERIFY(updates.isEmpty());

        form.name->lineEdit()->setFocus();
        form.name->lineEdit()->end(false);
        typeText(form.name->lineEdit(), QStringLiteral("s"));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(draft.name, QStringLiteral("Gardens"));
        QCOMPARE(draft.size.guests, 120);
        QCOMPARE(draft.price, Money(150050, sar));
        QCOMPARE(form.edited, QStringList{"name"});

        form.guests->lineEdit()->setFocus();
        form.guests->lineEdit()->selectAll();
        typeText(form.guests->lineEdit(), QStringLiteral("0120"));
        QCOMPARE(draft.size.guests, 120);
        form.fields->showDraft();
        QCOMPARE(form.guests->text(), QStringLiteral("0120"));
        // Away from the field it still reads as the draft's number: left as typed.
        form.name->lineEdit()->setFocus();
        form.fields->showDraft();
        QCOMPARE(form.guests->text(), QStringLiteral("0120"));

        // A reload: the fields not typed in show it.
        draft.name = QStringLiteral("Roof");
        draft.size.guests = 80;
        draft.size.children = 4;
        form.fields->showDraft();
        QCOMPARE(form.name->text(), QStringLiteral("Gardens"));
        QCOMPARE(form.guests->text(), QStringLiteral("80"));
        QCOMPARE(form.children->text(), QStringLiteral("4"));

        form.guests->lineEdit()->setFocus();
        form.guests->lineEdit()->selectAll();
        typeText(form.guests->lineEdit(), QStringLiteral("x"));
        QCOMPARE(draft.size.guests, 80);
        QCOMPARE(form.guests->error(), QStringLiteral("Enter a number."));
        QTest::keyClick(form.guests->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(draft.size.guests, 80); // empty is no number either
        typeText(form.guests->lineEdit(), QStringLiteral("9"));
        QCOMPARE(draft.size.guests, 9);
        QCOMPARE(form.guests->error(), QString());

        // Another edit (a choice): the form's update as well.
        Party chosen = draft;
        chosen.outdoor = true;
        form.fields->change(chosen);
        QVERIFY(draft.outdoor);
        form.fields->showDraft();
        QVERIFY(form.outdoor->value());
    }

    // The sheet follows its controller once open: a refused write shows in the banner and under
    // its field, and an edit of that field clears both in the controller; a write that succeeds
    // closes the sheet with what the form asks for and says so on the page that opened it.
    void aSheetFollowsItsWriteAndClosesAfterIt_data()
    {
        QTest::addColumn<FormCloses>("closes");
        QTest::newRow("with the value") << FormCloses::withValue;
        QTest::newRow("with true") << FormCloses::withTrue;
        QTest::newRow("with none") << FormCloses::withNone;
    }
    void aSheetFollowsItsWriteAndClosesAfterIt()
    {
        QFETCH(FormCloses, closes);
        PartyPage parties;
        ProviderContainer &container = parties.container;
        AppPage *page = parties.page;
        auto *sheet = new PartySheet(closes);
        const QPointer<AppOverlayRoute> route = openAppSheet(page, sheet);
        settle();
        PartyEditor &editor = container.read(partyEditorProvider.notifier());

        editor.refuse = true;
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(editor.writes, 1);
        QVERIFY(route->isOpen());
        QCOMPARE(sheet->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(sheet->guests->error(), QStringLiteral("This value is out of range."));
        QCOMPARE(AppSnackBar::shownOn(page), nullptr);

        sheet->guests->lineEdit()->setFocus();
        sheet->guests->lineEdit()->end(false);
        QTest::keyClicks(sheet->guests->lineEdit(), QStringLiteral("0"));
        settle();
        QVERIFY(!container.read(partyEditorProvider).failure);
        QCOMPARE(sheet->guests->error(), QString());
        QCOMPARE(sheet->error(), QString());

        editor.refuse = false;
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(editor.writes, 2);
        QVERIFY(route && !route->isOpen());
        switch (closes) {
        case FormCloses::withValue:
            QCOMPARE(std::any_cast<Party>(route->value()).size.guests, 400);
            break;
        case FormCloses::withTrue: QCOMPARE(std::any_cast<bool>(route->value()), true); break;
        case FormCloses::withNone: QVERIFY(!route->value().has_value()); break;
        }
        AppSnackBar *bar = AppSnackBar::shownOn(page);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("Garden saved."));
    }

    // A failure the controller still holds from a sheet closed after a refused write is that
    // sheet's: the next sheet opens without it and keeps it hidden through edits that leave part
    // of it, and shows what its own write answers.
    void aFailureHeldBeforeFollowingIsNotTheSheets()
    {
        PartyPage parties;
        ProviderContainer &container = parties.container;
        AppPage *page = parties.page;
        // The page keeps the controller (and its failure) while sheets come and go.
        observe(page, container, partyEditorProvider, [](const SubmitState &) {});
        PartyEditor &editor = container.read(partyEditorProvider.notifier());
        editor.refuse = true;

        auto *first = new PartySheet(FormCloses::withValue);
        const QPointer<AppOverlayRoute> firstRoute = openAppSheet(page, first);
        settle();
        QTest::mouseClick(first->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(first->guests->error(), QStringLiteral("This value is out of range."));
        firstRoute->dismiss();
        settle();
        QVERIFY(container.read(partyEditorProvider).failure);

        auto *second = new PartySheet(FormCloses::withValue);
        const QPointer<AppOverlayRoute> secondRoute = openAppSheet(page, second);
        settle();
        QCOMPARE(second->error(), QString());
        QCOMPARE(second->guests->error(), QString());
        second->name->lineEdit()->setFocus();
        QTest::keyClicks(second->name->lineEdit(), QStringLiteral("s"));
        settle();
        QCOMPARE(second->error(), QString());
        QCOMPARE(second->guests->error(), QString());
        second->fields->retranslate();
        QCOMPARE(second->error(), QString());

        QTest::mouseClick(second->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(editor.writes, 2);
        QVERIFY(secondRoute->isOpen());
        QCOMPARE(second->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(second->guests->error(), QStringLiteral("This value is out of range."));
    }

    void percentInputs_data()
    {
        QTest::addColumn<int>("hundredths"); // -1: no rate
        QTest::addColumn<QString>("text");
        QTest::newRow("15 %") << 1500 << "15";
        QTest::newRow("12.5 %") << 1250 << "12.50";
        QTest::newRow("0.05 %") << 5 << "0.05";
        QTest::newRow("100 %") << 10000 << "100";
        QTest::newRow("0 %") << 0 << "0";
        QTest::newRow("7.25 %") << 725 << "7.25";
        QTest::newRow("no rate") << -1 << "";
    }
    void percentInputs()
    {
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        QCOMPARE(percentInput(hundredths < 0 ? std::nullopt : std::optional<Rate>(Rate{hundredths})), text);
    }
};

VELMORA_TEST_CLASS(FormBinderTest)
#include "form_binder_test.moc"
