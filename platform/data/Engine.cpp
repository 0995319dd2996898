#include "platform/data/Engine.h"

#include "platform/data/Failure.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Engine)
};

}  // namespace

Engine::Transaction::Transaction(Engine& engine) : engine_(engine), outermost_(engine.depth_ == 0)
{
    if (outermost_) {
        engine_.beginTransaction();
        engine_.partFailed_ = false;
    }
    ++engine_.depth_;
}

Engine::Transaction::~Transaction()
{
    if (!open_)
        return;
    --engine_.depth_;
    if (outermost_)
        engine_.rollbackTransaction();
    else
        engine_.partFailed_ = true;
}

void Engine::Transaction::commit()
{
    if (outermost_) {
        if (engine_.partFailed_) {
            // Part of the work failed and was passed over: storing the rest
            // would store half of it.
            raise(Failure{FailureKind::Other, Operation::Write, engine_.name(), Text::tr("part of the work failed"), {}, {}});
        }
        engine_.commitTransaction();
    }
    --engine_.depth_;
    open_ = false;
}

void Engine::inTransaction(const std::function<void()>& work)
{
    Transaction transaction(*this);
    work();
    transaction.commit();
}

void Engine::requireEmpty(const TableInfo& table)
{
    if (rowCount(table) != 0)
        raise(Failure{FailureKind::NotEmpty, Operation::Load, name(), {}, table.name, {}});
}
