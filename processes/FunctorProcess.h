#pragma once
// Runs one bound call on its first pass, then dies. Usually the next process
// of a WaitProcess:
//   wait->SetNext(MakeFunctorProcess(std::bind(&Player::AllowThrow, player)));
#include <memory>
#include <utility>

#include "processes/IProcess.h"

namespace ProcessSystem {

template <class F>
class FunctorProcess : public IProcess {
public:
    explicit FunctorProcess(F boundCall) : IProcess(PROCESS_FUNCTOR), call(std::move(boundCall)) {}

    void OnUpdate(int) override {
        call();
        Kill();
    }

private:
    F call;
};

template <class F>
std::shared_ptr<FunctorProcess<F>> MakeFunctorProcess(F call) {
    return std::make_shared<FunctorProcess<F>>(std::move(call));
}

}  // namespace ProcessSystem
