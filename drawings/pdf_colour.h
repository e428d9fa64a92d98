#pragma once
// Colour spaces and functions of PDF content, read from a page's resources,
// turning colour operands into `TColor` values (red in the low byte).
//
// Device spaces convert by formula (CMYK: r = (1-c)(1-k)); ICCBased takes its
// "/Alternate" or, by "/N", the device space of that many components;
// Indexed looks up its table and converts through its base; Lab converts
// through its white point to sRGB; Separation and DeviceN run their tint
// transform (sampled, exponential and stitching functions) and convert the
// result in their alternate space. Calculator (type 4) functions are
// programs and are not run: such a colour becomes grey 1 - (largest tint).
//
// Nested spaces and functions are followed at most 8 levels deep; a sampled
// function whose table does not fit its data is not used (grey as above).
#include "platform/pdf/pdf_object.h"
#include "platform/ui/graphics.h"

#include <QByteArray>

#include <memory>
#include <vector>

class TPDFFunction {
public:
    // Null when the object is no function this reader knows (type 0, 2, 3 or
    // 4) or it is malformed.
    // One read makes at most 1,000 functions: the functions of a stitching
    // function may name the same function many times at every level.
    static std::unique_ptr<TPDFFunction> Read(const platform::PdfObject& obj, int depth = 0);
    virtual ~TPDFFunction() = default;
    // False for a calculator function, which is never run.
    virtual bool Evaluate(const std::vector<double>& in, std::vector<double>& out) const = 0;

protected:
    // Reads the function's own entries after Domain and Range; false when
    // they are malformed.
    virtual bool Init(const platform::PdfObject&, int /*depth*/) { return true; }
    // Reads a function of the tree being read, from its budget.
    static std::unique_ptr<TPDFFunction> Read(const platform::PdfObject& obj, int depth, int& budget);
    // The functions the tree being read may still make; set while Init runs.
    int* fBudget = nullptr;
    std::vector<double> fDomain, fRange;
    void ClipIn(std::vector<double>& in) const;
    void ClipOut(std::vector<double>& out) const;
};

class TPDFColourSpace {
public:
    enum TKind { csGray, csRGB, csCMYK, csLab, csIndexed, csSeparation, csDeviceN, csPattern };

    static std::shared_ptr<const TPDFColourSpace> Device(TKind kind);
    // A colour-space object (a name or an array); null when it is none.
    static std::shared_ptr<const TPDFColourSpace> Read(const platform::PdfObject& obj, int depth = 0);

    TKind Kind() const { return fKind; }
    int Components() const;
    // The components a space starts with (black, tint 1, index 0, ...).
    std::vector<double> InitialComponents() const;
    // The colour of the components; missing components read as 0.
    platform::TColor ToColor(const std::vector<double>& components) const;
    // The underlying space of a pattern space ("Pattern[DeviceRGB]"), or null.
    const TPDFColourSpace* Base() const { return fBase.get(); }
    // The name of a device or base space: "DeviceRGB", ...
    QByteArray DeviceName() const;

private:
    void ToRGB(const std::vector<double>& c, double rgb[3]) const;

    TKind fKind = csGray;
    int fComponents = 1;
    std::shared_ptr<const TPDFColourSpace> fBase; // Indexed, Pattern, alternate space
    std::unique_ptr<TPDFFunction> fTint;          // Separation, DeviceN
    bool fNone = false;                           // Separation /None
    QByteArray fLookup;                           // Indexed
    int fHiVal = 0;
    double fWhite[3] = {0.9505, 1.0, 1.089};      // Lab
    double fRange[4] = {-100, 100, -100, 100};    // Lab a*, b*
};
