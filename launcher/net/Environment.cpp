#include "net/Environment.h"

#include "utils/ProcessCurrent.h"

namespace Net {

Environment* Environment::current()
{
    return ProcessCurrent<Environment>::get();
}

void Environment::setCurrent(Environment* environment)
{
    ProcessCurrent<Environment>::set(environment);
}

}  // namespace Net
