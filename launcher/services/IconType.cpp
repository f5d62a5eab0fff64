/*
 * Walks the named kinds one case at a time instead of subtracting, because NoSource, where the
 * walk ends, is numbered 4 and not below BuiltIn.
 */
#include "services/IconType.h"

IconType operator--(IconType& type, int)
{
    const IconType before = type;
    switch (type) {
        case UserFile:
            type = Intermediate;
            break;
        case Intermediate:
            type = BuiltIn;
            break;
        case BuiltIn:
            type = NoSource;
            break;
        default:
            break;
    }
    return before;
}
