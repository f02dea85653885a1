#pragma once

// Whether a model update is in progress; the web export command does nothing meanwhile.

class IVistrelView {
public:
    virtual bool IsUpdateInProgress() = 0;

protected:
    ~IVistrelView() = default;
};

class VistrelView : public IVistrelView {
public:
    virtual ~VistrelView() = default;
    bool IsUpdateInProgress() override { return false; }
};
