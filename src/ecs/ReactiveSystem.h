#pragma once

#include <memory>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/Systems.h"

namespace ecs {

// Runs on the entities its collector gathered since the last run: keeps those
// that pass Filter now, clears the collector, calls Execute and releases them,
// also when Execute throws. The collector (the trigger) is handed to the
// constructor: a base constructor cannot ask the derived class for it.
template <class TEntity>
class ReactiveSystem : public IReactiveSystem {
public:
    explicit ReactiveSystem(std::unique_ptr<Collector<TEntity>> collector)
        : collector_(std::move(collector)) {}

    void Activate() override { collector_->Activate(); }
    void Deactivate() override { collector_->Deactivate(); }
    void Clear() override { collector_->ClearCollectedEntities(); }

    void Execute() final {
        if (collector_->count() == 0)
            return;
        // Room for all first, so that keeping one cannot fail after it changed hands.
        buffer_.reserve(static_cast<std::size_t>(collector_->count()));
        Collector<TEntity>* collector = collector_.get();
        try {
            collector->HandOver([this, collector](TEntity& e) {
                if (!Filter(e))
                    return false;
                e.TransferRetain(collector, this);
                buffer_.push_back(&e);
                return true;
            });
        } catch (...) {
            ReleaseBuffer();
            throw;
        }
        if (buffer_.empty())
            return;
        try {
            Execute(buffer_);
        } catch (...) {
            ReleaseBuffer();
            throw;
        }
        ReleaseBuffer();
    }

    Collector<TEntity>& collector() { return *collector_; }

protected:
    virtual bool Filter(TEntity& entity) = 0;
    virtual void Execute(const std::vector<TEntity*>& entities) = 0;

private:
    void ReleaseBuffer() {
        for (TEntity* e : buffer_)
            e->Release(this);
        buffer_.clear();
    }

    std::unique_ptr<Collector<TEntity>> collector_;
    std::vector<TEntity*> buffer_;
};

}  // namespace ecs
