/*
 * Turns colour operands of PDF content into RGB colours. TPDFColourSpace::Read builds a chain of
 * spaces from a PDF object, and ToColor follows it through ToRGB, where a space with a base hands
 * its converted components on to that base; rounding to bytes comes last. TPDFFunction::Read picks
 * a subclass by FunctionType, fills in Domain and Range and then runs Init, so Evaluate relies on
 * a function that came out of Read. Depth limits both kinds of reading, and a shared budget also
 * limits functions. A tint transform that cannot be read does not reject its space; the conversion
 * falls back to grey.
 */
#include "drawings/pdf_colour.h"

#include <algorithm>
#include <cmath>

using platform::PdfObject;

namespace {

constexpr int kMaxDepth = 8;
// Bounds the grid points of one table, and with them the products formed while its size is
// checked.
constexpr qint64 kMaxSamples = 1 << 24;
constexpr int kMaxFunctions = 1000; // in one tree of functions

// An empty list stands for a missing entry: callers then fall back to a default or refuse the
// function by its length.
std::vector<double> Numbers(const PdfObject& a)
{
    std::vector<double> out;
    int n = a.Count();
    out.reserve(std::size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        out.push_back(a.At(i).Number());
    return out;
}

// Keeps v within [lo, hi]; a value that is not a number becomes lo.
double Clip(double v, double lo, double hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

// Maps x linearly from [x0, x1] to [y0, y1]. An interval of no width gives y0, which avoids a
// division by zero.
double Interpolate(double x, double x0, double x1, double y0, double y1)
{
    return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// NaN and both infinities become 0 before clipping, so an infinite value gives 0 and not 255.
// Otherwise 0.5 gives 127.5, rounded to 128.
int Byte(double v) { return int(std::lround(Clip(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255.0)); }

// Looks results up in a table of packed samples. It takes the nearest grid point and does not
// blend neighbouring samples.
class TSampledFunction : public TPDFFunction {
public:
    bool Init(const PdfObject& f, int) override
    {
        fSize = Numbers(f.Get("Size"));
        // Domain and Range hold a low and a high value per input and output, so half their lengths
        // give the numbers of inputs and outputs. Range is therefore required here.
        int m = int(fDomain.size() / 2), n = int(fRange.size() / 2);
        fBits = int(f.Get("BitsPerSample").Number());
        if (m < 1 || n < 1 || int(fSize.size()) != m)
            return false;
        if (fBits != 1 && fBits != 2 && fBits != 4 && fBits != 8 && fBits != 12 && fBits != 16 && fBits != 24 &&
            fBits != 32)
            return false;
        qint64 count = 1;
        for (double s : fSize) {
            // Each size is checked before it is multiplied in: both factors are at most 2^24, so
            // the product stays within 2^48 and cannot overflow 64 bits.
            if (s < 1 || s > kMaxSamples)
                return false;
            count *= qint64(s);
            if (count > kMaxSamples)
                return false;
        }
        fEncode = Numbers(f.Get("Encode"));
        // Without a usable Encode, the domain of each input spans its whole grid, from index 0 to
        // size - 1.
        if (int(fEncode.size()) != 2 * m) {
            fEncode.clear();
            for (double s : fSize) {
                fEncode.push_back(0);
                fEncode.push_back(s - 1);
            }
        }
        fDecode = Numbers(f.Get("Decode"));
        if (int(fDecode.size()) != 2 * n)
            fDecode = fRange;
        fData = f.StreamData();
        // The packed bits are rounded up to whole bytes: 3 samples of 12 bits are 36 bits and need
        // 5 bytes. Evaluate reads fData without a bounds check and depends on this test.
        return (count * n * fBits + 7) / 8 <= fData.size();
    }

    bool Evaluate(const std::vector<double>& input, std::vector<double>& out) const override
    {
        std::vector<double> in = input;
        ClipIn(in);
        int m = int(fSize.size()), n = int(fRange.size() / 2);
        qint64 index = 0, stride = 1;
        for (int i = 0; i < m; ++i) {
            // With Domain [0 1] and Size 256, the default Encode takes 0.5 to 127.5, which rounds
            // to grid index 128. Clipping keeps the index inside the table even if Encode points
            // beyond it.
            double e = Interpolate(in[std::size_t(i)], fDomain[2 * i], fDomain[2 * i + 1], fEncode[2 * i],
                                   fEncode[2 * i + 1]);
            qint64 k = qint64(std::lround(Clip(e, 0, fSize[std::size_t(i)] - 1)));
            // The first input varies fastest: with Size [4 3], grid point (1, 2) has index 1 + 2 *
            // 4 = 9.
            index += k * stride;
            stride *= qint64(fSize[std::size_t(i)]);
        }
        out.assign(std::size_t(n), 0.0);
        double maxSample = std::pow(2.0, fBits) - 1;
        for (int j = 0; j < n; ++j) {
            // The n outputs of a grid point lie side by side, with no padding between samples.
            // With 12 bits and 3 outputs, grid point 1 starts at bit 36, the fifth bit of byte 4.
            qint64 bit = (index * n + j) * fBits;
            quint64 v = 0;
            for (int b = 0; b < fBits; ++b) {
                qint64 at = bit + b;
                // Bits are taken from the highest of each byte down, so a sample may cross byte
                // borders.
                v = (v << 1) | ((uchar(fData[qsizetype(at / 8)]) >> (7 - at % 8)) & 1);
            }
            out[std::size_t(j)] = Interpolate(double(v), 0, maxSample, fDecode[2 * j], fDecode[2 * j + 1]);
        }
        ClipOut(out);
        return true;
    }

private:
    // fSize has one entry per input; fEncode has a pair per input and fDecode a pair per output.
    std::vector<double> fSize, fEncode, fDecode;
    int fBits = 8;
    QByteArray fData;
};

// Blends from C0 to C1 by x to the power N. With C0 [0 0], C1 [1 0.5] and N 2, x = 0.5 gives p =
// 0.25 and the result [0.25 0.125].
class TExponentialFunction : public TPDFFunction {
public:
    bool Init(const PdfObject& f, int) override
    {
        fC0 = Numbers(f.Get("C0"));
        fC1 = Numbers(f.Get("C1"));
        if (fC0.empty())
            fC0 = {0.0};
        if (fC1.empty())
            fC1 = {1.0};
        fN = f.Get("N").Number(1.0);
        // The defaults have one component each, so a C0 of three numbers without a C1 is refused.
        return fC0.size() == fC1.size() && fDomain.size() >= 2;
    }
    bool Evaluate(const std::vector<double>& input, std::vector<double>& out) const override
    {
        std::vector<double> in = input;
        ClipIn(in);
        double x = in.empty() ? 0.0 : in[0];
        double p = std::pow(x, fN);
        // Zero to a negative power is infinite, and a negative x to a fractional power is NaN.
        // Both then yield C0.
        if (!std::isfinite(p))
            p = 0;
        out.resize(fC0.size());
        for (std::size_t j = 0; j < fC0.size(); ++j)
            out[j] = fC0[j] + p * (fC1[j] - fC0[j]);
        ClipOut(out);
        return true;
    }

private:
    std::vector<double> fC0, fC1;
    double fN = 1;
};

// Splits its domain at the bounds and passes x to the one function that covers its part, rescaled
// to that function's input.
class TStitchingFunction : public TPDFFunction {
public:
    bool Init(const PdfObject& f, int depth) override
    {
        PdfObject fns = f.Get("Functions");
        int k = fns.Count();
        if (k < 1 || fDomain.size() < 2)
            return false;
        for (int i = 0; i < k; ++i) {
            // The children draw on the same budget as their parent, so a tree that branches widely
            // at several levels still ends. One unreadable child makes the whole function
            // unreadable.
            auto fn = TPDFFunction::Read(fns.At(i), depth + 1, *fBudget);
            if (!fn)
                return false;
            fFunctions.push_back(std::move(fn));
        }
        fBounds = Numbers(f.Get("Bounds"));
        fEncode = Numbers(f.Get("Encode"));
        // k functions need k - 1 inner bounds and an encode pair each; Evaluate indexes both lists
        // on that basis.
        return int(fBounds.size()) == k - 1 && int(fEncode.size()) == 2 * k;
    }
    bool Evaluate(const std::vector<double>& input, std::vector<double>& out) const override
    {
        std::vector<double> in = input;
        ClipIn(in);
        double x = in.empty() ? 0.0 : in[0];
        std::size_t i = 0;
        // An x equal to a bound belongs to the part above it, and the upper end of the domain to
        // the last function.
        while (i < fBounds.size() && x >= fBounds[i])
            ++i;
        double lo = i == 0 ? fDomain[0] : fBounds[i - 1];
        double hi = i == fBounds.size() ? fDomain[1] : fBounds[i];
        // With Domain [0 1], Bounds [0.5] and Encode [0 1 0 1], x = 0.75 falls in part 1, from 0.5
        // to 1, and becomes e = 0.5.
        double e = Interpolate(x, lo, hi, fEncode[2 * i], fEncode[2 * i + 1]);
        if (!fFunctions[i]->Evaluate({e}, out))
            return false;
        ClipOut(out);
        return true;
    }

private:
    std::vector<std::unique_ptr<TPDFFunction>> fFunctions;
    std::vector<double> fBounds, fEncode;
};

// Keeps the inherited Init, so Read succeeds and returns an object; the refusal comes only from
// Evaluate, and the caller has to handle it.
class TCalculatorFunction : public TPDFFunction {
public:
    bool Evaluate(const std::vector<double>&, std::vector<double>&) const override { return false; }
};

} // namespace

// Values beyond the pairs in fDomain stay as they are.
void TPDFFunction::ClipIn(std::vector<double>& in) const
{
    for (std::size_t i = 0; i < in.size() && 2 * i + 1 < fDomain.size(); ++i)
        in[i] = Clip(in[i], fDomain[2 * i], fDomain[2 * i + 1]);
}

// Without a Range the results pass through unclipped.
void TPDFFunction::ClipOut(std::vector<double>& out) const
{
    for (std::size_t i = 0; i < out.size() && 2 * i + 1 < fRange.size(); ++i)
        out[i] = Clip(out[i], fRange[2 * i], fRange[2 * i + 1]);
}

// Starts a new tree with a full budget. Each tint transform comes through here and so has a budget
// of its own.
std::unique_ptr<TPDFFunction> TPDFFunction::Read(const PdfObject& obj, int depth)
{
    int budget = kMaxFunctions;
    return Read(obj, depth, budget);
}

std::unique_ptr<TPDFFunction> TPDFFunction::Read(const PdfObject& obj, int depth, int& budget)
{
    // The budget is charged last, so objects refused for depth or kind cost nothing, while a
    // function that later fails in Init has still used its share.
    if (depth > kMaxDepth || !obj.IsDictionary() || --budget < 0)
        return nullptr;
    std::unique_ptr<TPDFFunction> fn;
    switch (int(obj.Get("FunctionType").Number(-1))) {
    case 0:
        // The samples are the stream's data, so a plain dictionary of this type is refused.
        if (obj.IsStream())
            fn = std::make_unique<TSampledFunction>();
        break;
    case 2:
        fn = std::make_unique<TExponentialFunction>();
        break;
    case 3:
        fn = std::make_unique<TStitchingFunction>();
        break;
    case 4:
        fn = std::make_unique<TCalculatorFunction>();
        break;
    default:
        break;
    }
    if (!fn)
        return nullptr;
    // Domain, Range and the budget must be in place before Init: the sampled function derives its
    // counts from them and the stitching function reads its children with the budget.
    fn->fDomain = Numbers(obj.Get("Domain"));
    fn->fRange = Numbers(obj.Get("Range"));
    fn->fBudget = &budget;
    const bool ok = fn->Init(obj, depth);
    // The budget is a local variable of the outermost Read, so the pointer must not outlive the
    // reading.
    fn->fBudget = nullptr;
    return ok ? std::move(fn) : nullptr;
}

// The four spaces are made once and shared by all callers, which is why they are const. Kinds
// other than RGB, CMYK and Pattern get gray.
std::shared_ptr<const TPDFColourSpace> TPDFColourSpace::Device(TKind kind)
{
    static const auto gray = [] { auto s = std::make_shared<TPDFColourSpace>(); s->fKind = csGray; s->fComponents = 1; return s; }();
    static const auto rgb = [] { auto s = std::make_shared<TPDFColourSpace>(); s->fKind = csRGB; s->fComponents = 3; return s; }();
    static const auto cmyk = [] { auto s = std::make_shared<TPDFColourSpace>(); s->fKind = csCMYK; s->fComponents = 4; return s; }();
    static const auto pattern = [] { auto s = std::make_shared<TPDFColourSpace>(); s->fKind = csPattern; s->fComponents = 0; return s; }();
    switch (kind) {
    case csRGB:
        return rgb;
    case csCMYK:
        return cmyk;
    case csPattern:
        return pattern;
    default:
        return gray;
    }
}

std::shared_ptr<const TPDFColourSpace> TPDFColourSpace::Read(const PdfObject& obj, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    // A space is either a bare name or an array that starts with its family name.
    QByteArray family = obj.IsName() ? obj.Name() : obj.At(0).Name();
    if (family == "DeviceGray" || family == "G" || family == "CalGray")
        return Device(csGray);
    if (family == "DeviceRGB" || family == "RGB" || family == "CalRGB")
        return Device(csRGB);
    if (family == "DeviceCMYK" || family == "CMYK")
        return Device(csCMYK);
    if (family == "Pattern") {
        PdfObject base = obj.At(1);
        if (base.IsNull())
            return Device(csPattern);
        auto s = std::make_shared<TPDFColourSpace>();
        s->fKind = csPattern;
        s->fComponents = 0;
        // The base may come back null; the pattern space is kept all the same and converts to
        // white.
        s->fBase = Read(base, depth + 1);
        return s;
    }
    if (!obj.IsArray())
        return nullptr;
    if (family == "ICCBased") {
        PdfObject stream = obj.At(1);
        PdfObject alternate = stream.Get("Alternate");
        // An alternate that cannot be read falls through to the component count. The profile
        // itself is not interpreted, and counts other than 1 and 4 are taken as RGB.
        if (!alternate.IsNull())
            if (auto alt = Read(alternate, depth + 1))
                return alt;
        int n = int(stream.Get("N").Number());
        return Device(n == 1 ? csGray : (n == 4 ? csCMYK : csRGB));
    }
    auto s = std::make_shared<TPDFColourSpace>();
    if (family == "Lab") {
        s->fKind = csLab;
        s->fComponents = 3;
        PdfObject dict = obj.At(1);
        auto white = Numbers(dict.Get("WhitePoint"));
        // A white point of the wrong length or without a positive Y leaves the default in place.
        if (white.size() == 3 && white[1] > 0)
            std::copy(white.begin(), white.end(), s->fWhite);
        auto range = Numbers(dict.Get("Range"));
        if (range.size() == 4)
            std::copy(range.begin(), range.end(), s->fRange);
        return s;
    }
    if (family == "Indexed" || family == "I") {
        s->fKind = csIndexed;
        s->fComponents = 1;
        s->fBase = Read(obj.At(1), depth + 1);
        // ToRGB uses the base of an indexed space without a null check, so a missing one is
        // refused here. An indexed or pattern base is refused as well.
        if (!s->fBase || s->fBase->fKind == csIndexed || s->fBase->fKind == csPattern)
            return nullptr;
        s->fHiVal = int(Clip(obj.At(2).Number(), 0, 255));
        PdfObject lookup = obj.At(3);
        // The table may be a stream or a string. Its length is not checked here, because ToRGB
        // reads entries past its end as 0.
        s->fLookup = lookup.IsStream() ? lookup.StreamData() : lookup.StringBytes();
        return s;
    }
    if (family == "Separation" || family == "DeviceN") {
        bool sep = family == "Separation";
        s->fKind = sep ? csSeparation : csDeviceN;
        // At least one component, so that the largest tint in ToRGB is taken from a list that is
        // not empty.
        s->fComponents = sep ? 1 : std::max(1, obj.At(1).Count());
        s->fNone = sep && obj.At(1).Name() == "None";
        s->fBase = Read(obj.At(2), depth + 1);
        PdfObject fn = obj.At(3);
        s->fTint = TPDFFunction::Read(fn, depth + 1);
        return s;
    }
    return nullptr;
}

int TPDFColourSpace::Components() const { return fComponents; }

std::vector<double> TPDFColourSpace::InitialComponents() const
{
    switch (fKind) {
    case csCMYK:
        return {0, 0, 0, 1};
    case csSeparation:
    case csDeviceN:
        return std::vector<double>(std::size_t(fComponents), 1.0);
    case csLab:
        // Zero is moved into the range when the range leaves it out: an a* range of 10 to 50
        // starts at 10.
        return {0, Clip(0, fRange[0], fRange[1]), Clip(0, fRange[2], fRange[3])};
    default:
        return std::vector<double>(std::size_t(fComponents), 0.0);
    }
}

QByteArray TPDFColourSpace::DeviceName() const
{
    switch (fKind) {
    case csGray:
        return "DeviceGray";
    case csRGB:
        return "DeviceRGB";
    case csCMYK:
        return "DeviceCMYK";
    case csLab:
        return "Lab";
    case csIndexed:
        return "Indexed";
    case csSeparation:
        return "Separation";
    case csDeviceN:
        return "DeviceN";
    case csPattern:
        return "Pattern";
    }
    return QByteArray();
}

// Gray and RGB values leave here unclipped; ToColor limits them when it makes bytes. Components
// that are missing or not finite count as 0.
void TPDFColourSpace::ToRGB(const std::vector<double>& c, double rgb[3]) const
{
    auto at = [&](std::size_t i) { return i < c.size() && std::isfinite(c[i]) ? c[i] : 0.0; };
    switch (fKind) {
    case csGray:
        rgb[0] = rgb[1] = rgb[2] = at(0);
        return;
    case csRGB:
        rgb[0] = at(0), rgb[1] = at(1), rgb[2] = at(2);
        return;
    case csCMYK: {
        double k = Clip(at(3), 0, 1);
        rgb[0] = (1 - Clip(at(0), 0, 1)) * (1 - k);
        rgb[1] = (1 - Clip(at(1), 0, 1)) * (1 - k);
        rgb[2] = (1 - Clip(at(2), 0, 1)) * (1 - k);
        return;
    }
    case csLab: {
        double L = Clip(at(0), 0, 100), a = Clip(at(1), fRange[0], fRange[1]), b = Clip(at(2), fRange[2], fRange[3]);
        double M = (L + 16) / 116, l = M + a / 500, n = M - b / 200;
        // Undoes the Lab curve: a cube above 6/29 and a straight line below, meeting at that
        // point. L = 100 with a = b = 0 gives 1 for all three, which is the white point itself.
        auto g = [](double x) { return x >= 6.0 / 29 ? x * x * x : 108.0 / 841 * (x - 4.0 / 29); };
        double X = fWhite[0] * g(l), Y = fWhite[1] * g(M), Z = fWhite[2] * g(n);
        double lin[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                         0.0557 * X - 0.2040 * Y + 1.0570 * Z};
        for (int i = 0; i < 3; ++i) {
            double v = Clip(lin[i], 0, 1);
            // The sRGB transfer curve, linear near black. It needs the clipped value, since a
            // negative number has no real power of 1/2.4.
            rgb[i] = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        }
        return;
    }
    case csIndexed: {
        int index = int(std::lround(Clip(at(0), 0, fHiVal)));
        int n = fBase->Components();
        std::vector<double> base(std::size_t(n), 0.0);
        for (int j = 0; j < n; ++j) {
            // Entries hold n bytes each: with a three-component base, index 2 reads bytes 6, 7 and
            // 8.
            qsizetype pos = qsizetype(index) * n + j;
            double v = pos < fLookup.size() ? uchar(fLookup[pos]) / 255.0 : 0.0;
            // A Lab base needs its own units instead of 0 to 1. Byte 255 becomes L = 100, and for
            // a* or b* the upper end of its range.
            if (fBase->fKind == csLab)
                v = j == 0 ? v * 100 : fBase->fRange[2 * (j - 1)] + v * (fBase->fRange[2 * j - 1] - fBase->fRange[2 * (j - 1)]);
            base[std::size_t(j)] = v;
        }
        fBase->ToRGB(base, rgb);
        return;
    }
    case csSeparation:
    case csDeviceN: {
        // The colorant None leaves no marks, so its tint is ignored and the result is white.
        if (fNone) {
            rgb[0] = rgb[1] = rgb[2] = 1;
            return;
        }
        std::vector<double> in(std::size_t(fComponents), 0.0), out;
        for (int i = 0; i < fComponents; ++i)
            in[std::size_t(i)] = Clip(at(std::size_t(i)), 0, 1);
        // Evaluate must succeed before out is used; without a base or a tint transform it is not
        // even tried.
        if (fBase && fTint && fTint->Evaluate(in, out)) {
            fBase->ToRGB(out, rgb);
            return;
        }
        // A calculator (or unreadable) tint transform: grey by the largest tint.
        double tint = *std::max_element(in.begin(), in.end());
        // Tints count ink, so more tint is darker: tints 0.2 and 0.7 give grey 0.3.
        rgb[0] = rgb[1] = rgb[2] = 1 - tint;
        return;
    }
    case csPattern:
        // The components given with a pattern belong to its underlying space, so they go on to it
        // unchanged.
        if (fBase) {
            fBase->ToRGB(c, rgb);
            return;
        }
        rgb[0] = rgb[1] = rgb[2] = 1;
        return;
    }
}

platform::TColor TPDFColourSpace::ToColor(const std::vector<double>& components) const
{
    double rgb[3] = {0, 0, 0};
    ToRGB(components, rgb);
    return platform::MakeColor(Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2]));
}
