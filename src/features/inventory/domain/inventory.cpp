/*
 * Holds the stock rules and the two use cases that apply them before anything is sent. A save or a
 * movement is validated first: a failure comes back as an Err and the repository is not called,
 * otherwise the repository's result is passed on as it is. The validate methods change nothing and
 * read no clock, so the same input and moment give the same outcome.
 */
#include "features/inventory/domain/inventory.h"

#include "core/validator.h"

#include <cmath>

namespace velmora {

namespace {

constexpr int nameMaxLength = 120;
constexpr int notesMaxLength = 1000;
constexpr int movementNoteMaxLength = 300;

// The free coroutines hold everything they use by value, so a use case that was a temporary when
// called cannot dangle while its request runs.
QCoro::Task<Result<StockItem>> saveItem(std::shared_ptr<InventoryRepository> repository, StockItemDetails details,
                                        std::optional<QString> id)
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{std::move(failure)};
    if (id)
        co_return co_await repository->updateItem(*id, std::move(details));
    co_return co_await repository->createItem(std::move(details));
}

QCoro::Task<Result<StockItem>> recordOnItem(std::shared_ptr<InventoryRepository> repository,
                                            std::shared_ptr<const Clock> clock, QString itemId, MovementInput input)
{
    // The clock is read when the movement is recorded, and its moment is handed over as a plain
    // value.
    if (ValidationFailurePtr failure = input.validate(clock->now()))
        co_return Err{std::move(failure)};
    co_return co_await repository->recordMovement(std::move(itemId), std::move(input));
}

} // namespace

bool hasAtMostTwoDecimals(double value)
{
    if (!std::isfinite(value))
        return false;
    // Most decimal fractions have no exact double, so the product may miss a whole number by a
    // hair: 0.29 gives 28.999999999999996, which rounds to 29 and passes. 1.005 gives about 100.5,
    // nearly half away from a whole number, and fails.
    const double hundredfold = value * 100;
    // std::round takes halves away from zero.
    return std::abs(hundredfold - std::round(hundredfold)) < 1e-9;
}

ValidationFailurePtr StockItemDetails::validate() const
{
    Validator validator;
    validator.required(venueId, StockItemFields::venueId);
    validator.required(name, StockItemFields::name);
    // Measured trimmed because detailsToJson sends the name trimmed: 120 letters with a blank at
    // each end pass. QString counts UTF-16 units, so most emoji take two.
    validator.check(name.trimmed().size() <= nameMaxLength, StockItemFields::name, ValidationReason::tooLong);
    validator.required(category, StockItemFields::category);
    validator.required(unit, StockItemFields::unit);
    // Not-a-number fails both comparisons.
    validator.check(reorderLevel >= 0 && hasAtMostTwoDecimals(reorderLevel), StockItemFields::reorderLevel,
                    ValidationReason::outOfRange);
    validator.maxLength(notes, notesMaxLength, StockItemFields::notes);
    return validator.failure();
}

ValidationFailurePtr MovementInput::validate(const QDateTime &now) const
{
    Validator validator;
    const bool signedCorrection = type == MovementType::adjust;
    // A correction of -2 passes and a waste of -2 does not. Not-a-number is unequal to zero and
    // would pass as a correction, but the decimals check below refuses it.
    const bool quantityFits = signedCorrection ? quantity != 0 : quantity > 0;
    validator.check(hasAtMostTwoDecimals(quantity) && quantityFits, MovementFields::quantity,
                    ValidationReason::outOfRange);
    // A time equal to `now` passes. Validity is tested on its own, as the comparison does not tell
    // an unset time from a real one.
    validator.check(occurredAt.isValid() && occurredAt <= now, MovementFields::occurredAt,
                    ValidationReason::outOfRange);
    // Purchases and `consume` may go without a note, but the length limit below holds for every
    // kind.
    if (type == MovementType::adjust || type == MovementType::waste)
        validator.required(note, MovementFields::note);
    validator.maxLength(note, movementNoteMaxLength, MovementFields::note);
    return validator.failure();
}

QCoro::Task<Result<StockItem>> SaveStockItem::operator()(StockItemDetails details, std::optional<QString> id) const
{
    return saveItem(m_repository, std::move(details), std::move(id));
}

QCoro::Task<Result<StockItem>> RecordMovement::operator()(QString itemId, MovementInput input) const
{
    // Both shared pointers are copied into the coroutine, so the clock also stays alive until it
    // is read.
    return recordOnItem(m_repository, m_clock, std::move(itemId), std::move(input));
}

} // namespace velmora
