#include "transport/AddTransport.h"

#include <memory>

namespace vb::transport {

void AddTransport(frame::Program& program, TransportHooks hooks) {
    auto pass = std::make_shared<TransportPass>(program, std::move(hooks));
    program.ops.TransportPendingDictations = [pass] { pass->TransportPendingDictations(); };
}

}  // namespace vb::transport
