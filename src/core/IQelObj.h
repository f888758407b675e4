#pragma once

namespace QelEngine::Interface {

/// An object that a manager creates, initializes and disposes.
class IQelObj {
public:
    virtual ~IQelObj() = default;

    virtual void Init() = 0;
    virtual void Dispose() = 0;
};

}  // namespace QelEngine::Interface
