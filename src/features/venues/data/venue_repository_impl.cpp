/*
 * Carries out the venue operations by joining the data source, the mapper and the organization
 * context. A venue read takes its profile and its opening hours from two requests, records the
 * zone and then maps both into one record. An update saves the profile first and then only the
 * days that differ, so it can fail with part of the work done; the flag in VenueWrite tells
 * whether the venue changed all the same. Validation errors of a day are moved to that day's form
 * field before guard turns exceptions into failures.
 */
#include "features/venues/data/venue_repository_impl.h"

#include "core/day_of_week.h"
#include "network/guard.h"
#include "platform/async/shared_future.h"
#include "platform/async/when_all.h"

#include <QRegularExpression>

namespace velmora {

using Parts = VenueRepositoryImpl::Parts;

namespace {

constexpr int unprocessable = 422;
constexpr int notFound = 404;

// Records the venue's zone (a venue without one gets the organization's).
void seen(const Parts &parts, const VenueModel &model)
{
    parts.context->venueZone(model.id, model.timezone.isEmpty() ? std::nullopt : std::optional<QString>(model.timezone));
}

// Builds a new exception with another status and field, keeping the code and the details. When the
// server gave no message, that absence is kept too, instead of passing an empty text on as the
// server's words.
ApiException withField(const ApiException &exception, int status, const QString &field)
{
    if (const std::optional<QString> message = exception.serverMessage())
        return ApiException(status, *message, exception.code(), field, exception.details());
    return ApiException::withoutServerMessage(status, exception.code(), field, exception.details());
}

QString dayField(int wireDay, const std::optional<QString> &subField)
{
    // The weekday is dereferenced unchecked, so the wire day must be within 0 to 6. Wire day 0
    // with the sub-field "open_time" gives "opening_hours.7.open_time".
    QString field = QStringLiteral("opening_hours.") + QString::number(*DayOfWeek::weekdayOf(wireDay));
    if (subField)
        field += QLatin1Char('.') + *subField;
    return field;
}

QCoro::Task<Paged<VenueSummary>> listPage(Parts parts, PageRequest request, std::optional<QString> search)
{
    const VenuePage page = co_await parts.remote->list(request, std::move(search));
    Paged<VenueSummary> result;
    result.items.reserve(page.venues.size());
    for (const VenueModel &model : page.venues) {
        seen(parts, model);
        result.items.append(parts.mapper.summaryToDomain(model));
    }
    result.meta = page.meta;
    co_return result;
}

QCoro::Task<Venue> readVenue(Parts parts, QString id)
{
    // Both requests are started before either is awaited, so the read takes about as long as the
    // slower one.
    const std::pair<VenueModel, QList<OpeningHourModel>> read =
        co_await whenBoth(parts.remote->get(id), parts.remote->openingHours(id));
    seen(parts, read.first);
    co_return parts.mapper.toDomain(read.first, parts.mapper.weekOf(read.second));
}

QCoro::Task<Venue> create(Parts parts, VenueProfile profile)
{
    const QJsonObject body = parts.mapper.profileToJson(profile, false);
    std::optional<VenueModel> model;
    try {
        model = co_await parts.remote->create(body);
    } catch (const ApiException &exception) {
        // The refusal names a day by its place in the posted list, which the form does not know,
        // so it is translated before the exception reaches guard.
        throw onCreatedDay(exception);
    }
    seen(parts, *model);
    // The hours come from the profile that was just posted, not from the answer, which saves a
    // second request.
    co_return parts.mapper.toDomain(*model, profile.hours);
}

QCoro::Task<OpeningHourModel> saveDay(Parts parts, QString id, DayChange change)
{
    try {
        OpeningHourModel row = co_await parts.remote->updateOpeningHour(id, change.wireDay, change.change);
        co_return row;
    } catch (const ApiException &exception) {
        // A day the server had no row for: its refusal to create one also belongs on the day.
        if (change.newRow && exception.statusCode() == notFound)
            throw withField(exception, unprocessable, dayField(change.wireDay, std::nullopt));
        // A 422 lands on the day, with the field the server named as the sub-field. Other statuses
        // pass through unchanged, including a 404 for a day that did have a row.
        throw onDayRow(exception, change.wireDay, exception.field());
    }
}

// Saves the days that differ from the server's rows; gives the rows as the server now holds them.
QCoro::Task<QList<OpeningHourModel>> saveHours(Parts parts, QString id, WeeklyHours hours)
{
    // The rows are read afresh, so the comparison is with what the server holds now and not with
    // what the form once loaded. If nothing differs, no day is sent.
    const QList<OpeningHourModel> rows = co_await parts.remote->openingHours(id);
    const QList<DayChange> changes = parts.mapper.hourChanges(hours, rows);
    if (changes.isEmpty())
        co_return rows;

    std::vector<QCoro::Task<OpeningHourModel>> requests;
    for (const DayChange &change : changes)
        requests.push_back(saveDay(parts, id, change));
    // The results are matched to the changes by index below, so the requests must be queued in the
    // order of `changes`. A failing day throws here, and days already saved by then are not rolled
    // back.
    const QList<OpeningHourModel> saved = co_await whenAll(std::move(requests));

    // Each saved row stands in for the row read of its weekday; rows made for days the server had
    // not listed come after.
    const auto savedOf = [&](int weekday) -> const OpeningHourModel * {
        for (qsizetype i = 0; i < changes.size(); ++i) {
            // A change holds a wire day and a row a weekday, so one is converted before comparing:
            // the change of wire day 0 belongs to the row of day 7.
            if (DayOfWeek::weekdayOf(changes[i].wireDay) == weekday)
                return &saved[i];
        }
        return nullptr;
    };
    QList<OpeningHourModel> result;
    for (const OpeningHourModel &row : rows) {
        const OpeningHourModel *replacement = savedOf(row.day);
        result.append(replacement ? *replacement : row);
    }
    for (qsizetype i = 0; i < changes.size(); ++i) {
        // The loop above walks only the rows that were read, so a new day would be missing without
        // this step: with Monday to Friday listed and Saturday opened, Saturday comes sixth.
        if (changes[i].newRow)
            result.append(saved[i]);
    }
    co_return result;
}

// Wraps a shared future in a task, the form that whenBoth and guard are given here. Awaiting the
// same future again gives its stored outcome and sends no second request.
template <typename T>
QCoro::Task<T> awaitShared(SharedFuture<T> future)
{
    T value = co_await future;
    co_return value;
}

QCoro::Task<VenueModel> patchVenue(Parts parts, QString id, VenueProfile profile, std::optional<VenueProfile> previous)
{
    // The body is built inside the coroutine, so an exception from the mapping also travels
    // through the task to guard.
    VenueModel model = co_await parts.remote->update(id, parts.mapper.profileToJson(profile, true, previous));
    co_return model;
}

} // namespace

ApiException onDayRow(const ApiException &exception, std::optional<int> wireDay, std::optional<QString> subField)
{
    // The range check also protects dayField, which relies on a valid wire day.
    if (exception.statusCode() != unprocessable || !wireDay || !DayOfWeek::isWireDay(*wireDay))
        return exception;
    return withField(exception, unprocessable, dayField(*wireDay, subField));
}

ApiException onCreatedDay(const ApiException &exception)
{
    // "opening_hours.0.close_time" gives day 0 and "close_time", and ends as
    // "opening_hours.7.close_time". A plain "opening_hours" or the field of another input does not
    // match and stays as it is.
    static const QRegularExpression dayKey(QStringLiteral("^opening_hours\\.(\\d+)(?:\\.(.+))?$"));
    const QRegularExpressionMatch match = dayKey.match(exception.field().value_or(QString()));
    if (!match.hasMatch())
        return exception;
    bool ok = false;
    const int wireDay = match.captured(1).toInt(&ok);
    const QString subField = match.captured(2);
    // A number too large for an int fails to parse and is passed as no day, so the exception stays
    // unchanged, just as for a parsed day outside the week such as 9.
    return onDayRow(exception, ok ? std::optional<int>(wireDay) : std::nullopt,
                    subField.isEmpty() ? std::nullopt : std::optional<QString>(subField));
}

VenueRepositoryImpl::VenueRepositoryImpl(std::shared_ptr<const RestVenueRemoteDataSource> remote,
                                         std::shared_ptr<OrganizationContext> context, VenueMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Paged<VenueSummary>>> VenueRepositoryImpl::listVenues(PageRequest request,
                                                                         std::optional<QString> search)
{
    return guard(listPage(m_parts, request, std::move(search)));
}

QCoro::Task<Result<Venue>> VenueRepositoryImpl::getVenue(QString id)
{
    return guard(readVenue(m_parts, std::move(id)));
}

QCoro::Task<Result<Venue>> VenueRepositoryImpl::createVenue(VenueProfile profile)
{
    return guard(create(m_parts, std::move(profile)));
}

QCoro::Task<VenueWrite> VenueRepositoryImpl::updateVenue(QString id, VenueProfile profile,
                                                         std::optional<VenueProfile> previous)
{
    // This is a coroutine itself, so it copies the parts into its frame before the first
    // suspension; the members may be gone when it resumes.
    const Parts parts = m_parts;
    Result<VenueModel> patched = co_await guard(patchVenue(parts, id, profile, std::move(previous)));
    // The profile was refused or did not get through, so the days are not tried and the flag is
    // false.
    if (patched.isErr())
        co_return VenueWrite{Err{patched.failure()}, false};
    const VenueModel model = std::move(patched).value();
    seen(parts, model);
    // The profile is saved now: whatever happens to the days, the venue changed.
    Result<QList<OpeningHourModel>> rows = co_await guard(saveHours(parts, id, profile.hours));
    if (rows.isErr())
        co_return VenueWrite{Err{rows.failure()}, true};
    Venue venue = parts.mapper.toDomain(model, parts.mapper.weekOf(rows.value()));
    co_return VenueWrite{Ok{std::move(venue)}, true};
}

QCoro::Task<Result<Unit>> VenueRepositoryImpl::deleteVenue(QString id)
{
    return guard(m_parts.remote->remove(std::move(id)));
}

QCoro::Task<VenueWrite> VenueRepositoryImpl::setGallery(QString id, QStringList mediaIds)
{
    const Parts parts = m_parts;
    const QJsonObject body{{QStringLiteral("media_ids"), QJsonArray::fromStringList(mediaIds)}};
    // Shared because the outcome of the gallery request may be needed twice: once together with
    // the hours and once alone after a failure.
    const SharedFuture<VenueModel> gallery = shareTask(parts.remote->update(id, body));
    const SharedFuture<QList<OpeningHourModel>> hours = shareTask(parts.remote->openingHours(id));

    Result<std::pair<VenueModel, QList<OpeningHourModel>>> both =
        co_await guard(whenBoth(awaitShared(gallery), awaitShared(hours)));
    if (both.isErr()) {
        // The hours may have failed first: whether the photos were saved decides what the editor
        // refreshes.
        Result<VenueModel> saved = co_await guard(awaitShared(gallery));
        if (saved.isOk())
            seen(parts, saved.value());
        // The first failure is reported in either case. If the photos were saved and only the
        // hours failed, the flag is true; if the gallery request failed, it is false.
        co_return VenueWrite{Err{both.failure()}, saved.isOk()};
    }
    const auto &[model, rows] = both.value();
    seen(parts, model);
    Venue venue = parts.mapper.toDomain(model, parts.mapper.weekOf(rows));
    co_return VenueWrite{Ok{std::move(venue)}, true};
}

} // namespace velmora
