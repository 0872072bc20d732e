#pragma once
// The skin the home tiles use for a whole run: the first tile made reads the stored skin
// version once and latches it here; later tiles only read it. The application's delegate keeps
// the latch (it outlives every page); without one that implements this, the latch of the
// current runtime stands in.

#include <string>

class TileSkinLatch {
  public:
    virtual ~TileSkinLatch() = default;
    virtual bool isFirstInitButtonImageSet() const = 0;
    virtual void setFirstInitButtonImage(bool set) = 0;
    virtual const std::string& skinString() const = 0;
    virtual void setSkinString(std::string skin) = 0;

    // The application delegate's latch, else the runtime's own.
    static TileSkinLatch& current();
};
