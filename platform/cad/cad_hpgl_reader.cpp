/*
 * Turns a stream of plotter instructions into a drawing whose entities all sit in one model block.
 * The main loop steps over printer-language escapes, reads two-letter mnemonics and hands them to
 * a dispatcher, which parses the parameters and updates pen, scaling and position. Positions are
 * kept in plotter units and become rotated millimetres when a point is stored. Pen-down moves
 * gather in a pending line that must be flushed before the pen changes or another entity is added,
 * while polygon mode diverts them to a separate buffer for later edging or filling. A parse
 * failure throws, and the partly built drawing is dropped.
 */
#include "platform/cad/cad_hpgl_reader.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

namespace cad {

namespace {

// A parameter as an integer; numbers are read up to 1e12, beyond an int, so
// the conversion saturates instead of overflowing.
int toInt(double v)
{
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined behaviour in C++. An input of 1e12 becomes 2147483647.
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

constexpr double kPlotterUnitsPerMm = 40.0;
constexpr double kPi = std::numbers::pi;
constexpr unsigned char kEsc = 0x1B;

// Pens 0 to 7 come from the table. From 8 on, the index equals the pen until 255 and then wraps
// without ever giving 0: pen 255 gives 255, pen 256 gives 1.
int penColor(int pen)
{
    static const int table[8] = {7, 7, 1, 3, 2, 5, 6, 4};
    if (pen >= 0 && pen < 8)
        return table[pen];
    return ((pen - 1) % 255) + 1;
}

// Holds the parser position, plotter state and growing drawing for one read. It is good for a
// single run, since a successful run moves the drawing out. It keeps references to the bytes and
// limits, so both must outlive it.
class HpglReader {
public:
    // The layer, the block and the layout are created up front because entities refer to layer 0
    // and are appended to block 0 without further checks. The layout points at that block by
    // index.
    HpglReader(const QByteArray& bytes, const Limits& limits) : b_(bytes), limits_(limits)
    {
        d_ = std::make_unique<Drawing>();
        d_->limits = limits;
        d_->version = QStringLiteral("HPGL");
        Layer l;
        l.name = QStringLiteral("0");
        d_->addLayer(l);
        Block model;
        model.name = QStringLiteral("*Model_Space");
        model.layout = 0;
        d_->addBlock(std::move(model));
        Layout layout;
        layout.name = QStringLiteral("Model");
        layout.block = 0;
        layout.isModel = true;
        d_->layouts.push_back(layout);
        reset();
    }

    ReadResult run();

private:
    // Thrown by the parsing helpers and caught in run(), which puts the byte position and the text
    // into the error message.
    struct Fail {
        qsizetype at;
        QString what;
    };

    // Restores the plotter state shared by construction and IN. Pen, pen widths and position are
    // not touched here, so IN resets those itself.
    void reset()
    {
        scaling_ = false;
        p1_ = {0, 0};
        p2_ = {10000, 10000};
        rotation_ = 0;
        absolute_ = true;
        penDown_ = false;
        polygonMode_ = false;
        charHeight_ = 2.7; // millimetres
        direction_ = 0;
        terminator_ = 0x03;
        lineType_.clear();
    }

    // Plot coordinates (plotter units) of user coordinates.
    Point toPlot(double x, double y) const
    {
        if (!scaling_)
            return {x, y};
        // With P1 at (0,0), P2 at (10000,10000) and a user range of 0 to 100 on both axes, the
        // factors are 100, so user point (50,25) becomes plotter point (5000,2500), which is 125
        // by 62.5 mm.
        return {p1_.x + (x - sc_[0]) * sx_, p1_.y + (y - sc_[2]) * sy_};
    }
    // An offset is scaled but not shifted by P1 or the user minimum; adding those would move the
    // plot origin at each relative step.
    Point relToPlot(double dx, double dy) const
    {
        return scaling_ ? Point{dx * sx_, dy * sy_} : Point{dx, dy};
    }
    // Converts a radius, which has no axis of its own, with the x factor. The absolute value keeps
    // it positive when the user x axis runs backwards.
    double unitScale() const { return scaling_ ? std::fabs(sx_) : 1.0; }
    // Millimetres on the plot, after the plot rotation.
    Point mm(Point pu) const
    {
        Point p{pu.x / kPlotterUnitsPerMm, pu.y / kPlotterUnitsPerMm};
        // Adding 360 after the first remainder brings negative angles into range, so -90 is
        // handled as 270.
        switch (((rotation_ % 360) + 360) % 360) {
        case 90: return {-p.y, p.x};
        case 180: return {-p.x, -p.y};
        case 270: return {p.y, -p.x};
        default: return p;
        }
    }

    // Lexing --------------------------------------------------------------
    bool atEnd() const { return pos_ >= b_.size(); }
    // Returns 0 at the end of input, which can also be a real byte, so callers test atEnd() where
    // the difference matters.
    unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(b_[pos_]); }
    void skipSeparators()
    {
        while (!atEnd()) {
            const unsigned char c = peek();
            if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++pos_;
            else
                break;
        }
    }
    // Reads one optional number and leaves the position unchanged if there is none, which is how a
    // parameter list finds its end. A sign is accepted at the start only, so "12-5" reads as 12
    // and then -5. Exponents are not read, so a letter ends the number and can begin the next
    // mnemonic.
    std::optional<double> number()
    {
        skipSeparators();
        const qsizetype start = pos_;
        if (!atEnd() && (peek() == '+' || peek() == '-'))
            ++pos_;
        bool digits = false;
        while (!atEnd() && ((peek() >= '0' && peek() <= '9') || peek() == '.')) {
            digits = digits || peek() != '.';
            ++pos_;
        }
        // A lone sign or dot is not a number; stepping back leaves those bytes for whoever reads
        // next.
        if (!digits) {
            pos_ = start;
            return std::nullopt;
        }
        // The scan lets several dots through, so text such as "1.2.3" is rejected at this
        // conversion.
        bool ok = false;
        const double v = b_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > 1e12)
            throw Fail{start, QStringLiteral("a number is out of range")};
        return v;
    }
    // Collects parameters until something that is not a number appears. The cap is twice the
    // vertex limit because a vertex takes two numbers, and it bounds memory while the list is
    // still growing.
    std::vector<double> numbers()
    {
        std::vector<double> out;
        while (auto v = number()) {
            out.push_back(*v);
            if (int(out.size()) > 2 * limits_.maxVertices)
                throw Fail{pos_, QStringLiteral("an instruction holds too many numbers")};
        }
        return out;
    }
    // The semicolon is optional, so "PU0,0PD10,0" parses like its terminated form.
    void endInstruction()
    {
        skipSeparators();
        if (!atEnd() && peek() == ';')
            ++pos_;
    }

    // Output ------------------------------------------------------------
    Entity entity(EntityKind kind) const
    {
        // Colour and width are taken from the current pen at this moment, so a pending line has to
        // be turned into an entity before the pen is switched.
        Entity e;
        e.kind = kind;
        e.layer = 0;
        e.color = penColor(pen_);
        // The weight is stored in hundredths of a millimetre: a width of 0.35 becomes 35.
        e.lineWeight = int(std::lround(penWidth(pen_) * 100));
        return e;
    }
    double penWidth(int pen) const
    {
        auto it = widths_.find(pen);
        return it == widths_.end() ? defaultWidth_ : it->second;
    }
    // Every entity goes through here, so the limit on the size of the plot holds for all drawing
    // instructions.
    void add(Entity e)
    {
        auto& list = d_->blocks[0].entities;
        if (list.size() >= size_t(limits_.maxExpanded))
            throw Fail{pos_, QStringLiteral("the plot holds too many entities")};
        list.push_back(std::move(e));
    }
    // Ends the pending line and emits it as one polyline. A single point draws nothing and is
    // dropped. The final clear is needed in both cases, as a moved-from vector has no guaranteed
    // content.
    void flushLine()
    {
        if (line_.size() >= 2) {
            Entity e = entity(EntityKind::LWPolyline);
            e.points = std::move(line_);
            add(std::move(e));
        }
        line_.clear();
    }
    // Moves the pen to a plotter position, recording the stroke if it draws. The start point is
    // added when the first stroke arrives, so pen-up travel leaves no stray vertices.
    void moveTo(Point pu, bool draw)
    {
        if (polygonMode_) {
            if (draw) {
                if (polygon_.empty())
                    polygon_.emplace_back();
                if (polygon_.back().empty())
                    polygon_.back().push_back(mm(pos_pu_));
                polygon_.back().push_back(mm(pu));
            } else if (!polygon_.empty() && !polygon_.back().empty()) {
                // A pen-up move ends the current loop by opening an empty one. If the last loop is
                // already empty nothing is added, so repeated pen-up moves do not pile up empty
                // loops.
                polygon_.emplace_back();
            }
            pos_pu_ = pu;
            return;
        }
        if (draw && pen_ != 0) {
            if (line_.empty())
                line_.push_back(mm(pos_pu_));
            // A line that reaches the vertex limit is split. The new piece starts at the current
            // position, the last point of the old piece, so no gap shows.
            if (int(line_.size()) >= limits_.maxVertices)
                flushLine(), line_.push_back(mm(pos_pu_));
            line_.push_back(mm(pu));
        } else {
            flushLine();
        }
        pos_pu_ = pu;
    }
    // Each relative pair starts from where the previous one ended, because moveTo() updates the
    // position in between. From (0,0), the pairs 10,0 and 0,10 reach (10,0) and then (10,10). An
    // empty list moves nothing, so a bare PD just lowers the pen.
    void coordinates(bool relative)
    {
        const std::vector<double> v = numbers();
        if (v.size() % 2)
            throw Fail{pos_, QStringLiteral("coordinates come in pairs")};
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            const Point target = relative ? pos_pu_ + relToPlot(v[i], v[i + 1]) : toPlot(v[i], v[i + 1]);
            moveTo(target, penDown_);
        }
    }
    // The radius is the distance from the centre to the current position, and a positive sweep
    // turns counter-clockwise. From (400,0) around (0,0) with a sweep of 90, the pen ends at
    // (0,400) and the stored radius is 10 mm.
    void arc(Point centerPu, double sweepDeg)
    {
        const double r = distance(centerPu, pos_pu_);
        const double a0 = std::atan2(pos_pu_.y - centerPu.y, pos_pu_.x - centerPu.x);
        const double a1 = a0 + sweepDeg * kPi / 180;
        const Point end{centerPu.x + r * std::cos(a1), centerPu.y + r * std::sin(a1)};
        // With the pen up or pen 0 selected no arc is stored, yet the position must still reach
        // the arc's end, since later relative moves start there.
        if (!penDown_ || pen_ == 0 || polygonMode_) {
            moveTo(end, penDown_);
            return;
        }
        flushLine();
        Entity e = entity(EntityKind::Arc);
        e.points = {mm(centerPu)};
        e.radius = r / kPlotterUnitsPerMm;
        // The plot rotation is added to the angles by hand, because mm() turns points but knows
        // nothing of angles.
        const double turn = ((((rotation_ % 360) + 360) % 360)) * kPi / 180;
        // Ordering the angles makes the stored arc run counter-clockwise whatever the sign of the
        // sweep: 0 swept by -90 is stored as -90 to 0, the same curve.
        double s = std::min(a0, a1) + turn, t = std::max(a0, a1) + turn;
        e.startAngle = s;
        e.endAngle = t;
        if (std::fabs(sweepDeg) >= 360) {
            e.kind = EntityKind::Circle;
        }
        add(std::move(e));
        pos_pu_ = end;
    }
    // Both corners are in plotter units, and each of the four vertices is rotated on its own. The
    // pen position is left at the starting corner.
    void rectangle(Point a, Point b, bool fill)
    {
        flushLine();
        std::vector<Point> loop = {mm(a), mm({b.x, a.y}), mm(b), mm({a.x, b.y})};
        Entity e = entity(fill ? EntityKind::Hatch : EntityKind::LWPolyline);
        if (fill) {
            e.ensureExtra().solidFill = true;
            // A hatch loop is closed by repeating its first point, whereas the outline below
            // relies on its closed flag.
            loop.push_back(loop.front());
            e.extra->loops.push_back(std::move(loop));
        } else {
            e.points = std::move(loop);
            e.closed = true;
        }
        add(std::move(e));
    }
    // The loops are copied, not moved, so the same polygon can be filled by FP and then edged by
    // EP. Loops with fewer than two points, such as the empty ones left by pen-up moves, are
    // dropped.
    void polygonOut(bool fill)
    {
        std::vector<std::vector<Point>> loops;
        for (const auto& p : polygon_)
            if (p.size() >= 2)
                loops.push_back(p);
        if (loops.empty())
            return;
        if (fill) {
            // A fill puts all loops into one hatch so that inner loops can act as holes; the
            // outline below needs a separate polyline for each.
            Entity e = entity(EntityKind::Hatch);
            e.ensureExtra().solidFill = true;
            e.extra->loops = std::move(loops);
            add(std::move(e));
        } else {
            for (auto& l : loops) {
                Entity e = entity(EntityKind::LWPolyline);
                e.points = std::move(l);
                e.closed = true;
                add(std::move(e));
            }
        }
    }
    // Takes the raw bytes up to the terminator, so semicolons and letters inside the text are not
    // read as instructions. The text is placed at the current position, which does not move.
    void label()
    {
        const qsizetype start = pos_;
        while (!atEnd() && peek() != terminator_)
            ++pos_;
        if (atEnd())
            throw Fail{start, QStringLiteral("a label has no terminator")};
        const QByteArray text = b_.mid(start, pos_ - start);
        ++pos_;
        flushLine();
        Entity e = entity(EntityKind::Text);
        e.points = {mm(pos_pu_)};
        EntityExtra& x = e.ensureExtra();
        x.text = QString::fromLatin1(text);
        x.height = charHeight_;
        x.rotation = direction_;
        add(std::move(e));
    }
    void encodedPolyline();
    bool escape();
    void instruction(char a, char b);

    const QByteArray& b_;
    // Caps from the caller on numbers per instruction, vertices per line and entities per plot.
    const Limits& limits_;
    std::unique_ptr<Drawing> d_;
    qsizetype pos_ = 0;
    // False while the reader is in printer-language data, where bytes are skipped until an escape
    // switches back.
    bool hpglMode_ = true;
    bool scaling_ = false;
    // User range as x minimum, x maximum, y minimum, y maximum; with SC type 2 the second and
    // fourth slots hold factors instead.
    double sc_[4] = {0, 1, 0, 1};
    double sx_ = 1, sy_ = 1;
    Point p1_, p2_;
    int rotation_ = 0;
    bool absolute_ = true;
    bool penDown_ = false;
    int pen_ = 1;
    double defaultWidth_ = 0.35;
    // Widths set for single pens, in millimetres; pens not listed use the default width.
    std::map<int, double> widths_;
    QString lineType_;
    // Current pen position in plotter units, before rotation; the two buffers of points below hold
    // rotated millimetres.
    Point pos_pu_;
    std::vector<Point> line_;
    bool polygonMode_ = false;
    // Stays filled after polygon mode ends, so EP and FP can use it until the next PM 0 clears it.
    std::vector<std::vector<Point>> polygon_;
    double charHeight_ = 2.7;
    double direction_ = 0;
    unsigned char terminator_ = 0x03;
    int instructions_ = 0;
};

// An encoded polyline: base-64 (or base-32 in 7-bit mode) numbers, least
// significant digit first, the low bit the sign; flags ':' pen, '<' pen up
// for the next pair, '>' fractional bits, '=' next pair absolute, '7' 7-bit.
void HpglReader::encodedPolyline()
{
    // These settings are local, so 7-bit mode and fractional bits last until the end of this
    // instruction and the next PE starts afresh.
    bool sevenBit = false;
    int fraction = 0;
    bool nextUp = false, nextAbsolute = false;
    // Decodes one number. In 8-bit mode bytes 63 to 126 are digits with more to follow and 191 to
    // 254 are the last digit. Bytes 71 and 194 give 8 + 3*64 = 200, which halves to 100; the
    // single byte 198 gives 7, whose set low bit makes it -3. A byte outside the ranges yields
    // nothing and stays unread, so the error names its position.
    auto value = [&]() -> std::optional<long long> {
        long long v = 0, mult = 1;
        for (int digits = 0; !atEnd(); ++pos_) {
            const unsigned char c = peek();
            if (c < 63 || c == 127 || (c >= 128 && c < 191) || c == 255)
                return std::nullopt;
            const int base = sevenBit ? 32 : 64;
            bool last = false;
            int digit;
            if (sevenBit) {
                last = c >= 95;
                digit = last ? c - 95 : c - 63;
            } else {
                last = c >= 191;
                digit = last ? c - 191 : c - 63;
            }
            // Ten base-64 digits stay below 2^60, so neither the sum nor the multiplier can
            // overflow a long long.
            if (++digits > 10)
                throw Fail{pos_, QStringLiteral("an encoded number is too long")};
            v += digit * mult;
            mult *= base;
            if (last) {
                ++pos_;
                return (v & 1) ? -(v >> 1) : (v >> 1);
            }
        }
        throw Fail{pos_, QStringLiteral("an encoded polyline is cut short")};
    };
    while (!atEnd()) {
        const unsigned char c = peek();
        if (c == ';') {
            ++pos_;
            break;
        }
        // An escape is left unread so that run() can process it and, if need be, leave plotting
        // mode.
        if (c < 33 || c == kEsc) { // spaces and control characters are ignored
            if (c == kEsc)
                break;
            ++pos_;
            continue;
        }
        // The flag characters all lie below 63, the lowest digit byte, so they cannot be mistaken
        // for the start of a coordinate.
        if (c == ':' || c == '<' || c == '>' || c == '=' || c == '7') {
            ++pos_;
            if (c == '<') {
                nextUp = true;
            } else if (c == '=') {
                nextAbsolute = true;
            } else if (c == '7') {
                sevenBit = true;
            } else {
                auto v = value();
                if (!v)
                    throw Fail{pos_, QStringLiteral("an encoded flag has no value")};
                if (c == ':') {
                    // The pending line must take the old pen's colour and width before the pen
                    // number changes.
                    flushLine();
                    pen_ = int(std::clamp<long long>(*v, 0, 1024));
                } else {
                    // The bound keeps the shift used for scaling below valid for a 64-bit value.
                    fraction = int(std::clamp<long long>(*v, 0, 26));
                }
            }
            continue;
        }
        auto x = value();
        if (!x)
            throw Fail{pos_, QStringLiteral("an encoded polyline holds a stray byte")};
        auto y = value();
        if (!y)
            throw Fail{pos_, QStringLiteral("an encoded coordinate lacks its Y")};
        // With 2 fractional bits, an encoded 10 stands for 10 / 4 = 2.5 units.
        const double fx = double(*x) / double(1LL << fraction), fy = double(*y) / double(1LL << fraction);
        const Point target = nextAbsolute ? toPlot(fx, fy) : pos_pu_ + relToPlot(fx, fy);
        // Pairs draw unless flagged, and both flags apply to one pair. The pen state remains
        // afterwards for instructions outside this one.
        penDown_ = !nextUp;
        moveTo(target, penDown_);
        nextUp = nextAbsolute = false;
    }
}

// Handles an escape sequence; returns false when it is not one we know.
bool HpglReader::escape()
{
    ++pos_; // ESC
    if (atEnd())
        return true;
    const unsigned char c = peek();
    if (c == '%') {
        ++pos_;
        if (!atEnd() && peek() == '-')
            ++pos_;
        // Accepts an optional sign and digits before the final letter, as in the universal exit
        // ESC%-12345X.
        while (!atEnd() && peek() >= '0' && peek() <= '9')
            ++pos_;
        if (atEnd())
            return true;
        const unsigned char t = peek();
        ++pos_;
        if (t == 'B') {
            hpglMode_ = true;
        } else if (t == 'A' || t == 'X') {
            // The open line is finished before plotting stops, so strokes after a later re-entry
            // do not join it.
            flushLine();
            hpglMode_ = false;
        }
        return true;
    }
    if (c >= 0x21 && c <= 0x2F) { // parameterised PCL: ESC & l 1 O, ESC * b 20 W <data>
        ++pos_;
        while (!atEnd()) {
            const qsizetype numStart = pos_;
            while (!atEnd() && (peek() < 0x40 || peek() > 0x7E))
                ++pos_;
            if (atEnd())
                return true;
            const unsigned char t = peek();
            ++pos_;
            if (t == 'W' || t == 'w') { // a data block follows
                // Jumps over the counted bytes, since raster data may contain escapes or letters
                // that would be read as commands. In ESC*b20W the "b" is consumed in the first
                // pass, the second finds 20, and 20 bytes are skipped.
                const long long n = b_.mid(numStart, pos_ - 1 - numStart).trimmed().toLongLong();
                if (n > 0)
                    pos_ = std::min<qsizetype>(b_.size(), pos_ + qsizetype(n));
            }
            if (t >= 0x40 && t <= 0x5E)
                break; // upper case ends the sequence
        }
        return true;
    }
    ++pos_; // two-character sequence (ESC E and the like)
    return true;
}

// Runs one instruction whose two letters are already upper case and consumed. Most branches read
// their own parameters and share the closing semicolon step; PE and LB return early because they
// consume their own terminator.
void HpglReader::instruction(char a, char b)
{
    QByteArray op;
    op.append(a).append(b);
    ++instructions_;
    if (op == "IN") {
        flushLine();
        reset();
        pen_ = 1;
        widths_.clear();
        defaultWidth_ = 0.35;
        pos_pu_ = {};
    } else if (op == "DF") {
        // DF resets less than IN: the selected pen, pen widths, position, P1, P2 and plot rotation
        // all stay.
        flushLine();
        scaling_ = false;
        absolute_ = true;
        terminator_ = 0x03;
        direction_ = 0;
    } else if (op == "SP") {
        flushLine();
        auto v = numbers();
        // SP without a number selects pen 0, with which moves draw no lines.
        pen_ = v.empty() ? 0 : int(std::clamp(v[0], 0.0, 1024.0));
    } else if (op == "PU" || op == "PD") {
        penDown_ = op == "PD";
        // A PU without coordinates never reaches moveTo(), so the open line is ended here.
        if (!penDown_)
            flushLine();
        coordinates(!absolute_);
    } else if (op == "PA" || op == "PR") {
        // The choice lasts and also governs the coordinates of later PU and PD instructions.
        absolute_ = op == "PA";
        coordinates(!absolute_);
    } else if (op == "PE") {
        encodedPolyline();
        return;
    } else if (op == "CI") {
        auto v = numbers();
        if (v.empty())
            throw Fail{pos_, QStringLiteral("CI needs a radius")};
        if (!polygonMode_ && pen_ != 0) {
            flushLine();
            Entity e = entity(EntityKind::Circle);
            e.points = {mm(pos_pu_)};
            e.radius = std::fabs(v[0]) * unitScale() / kPlotterUnitsPerMm;
            add(std::move(e));
        }
    } else if (op == "AA" || op == "AR") {
        auto v = numbers();
        if (v.size() < 3)
            throw Fail{pos_, QStringLiteral("%1 needs a centre and a sweep").arg(QString::fromLatin1(op))};
        const Point c = op == "AA" ? toPlot(v[0], v[1]) : pos_pu_ + relToPlot(v[0], v[1]);
        arc(c, v[2]);
    } else if (op == "EA" || op == "RA" || op == "ER" || op == "RR") {
        auto v = numbers();
        if (v.size() < 2)
            throw Fail{pos_, QStringLiteral("%1 needs a corner").arg(QString::fromLatin1(op))};
        const bool rel = op == "ER" || op == "RR";
        const Point corner = rel ? pos_pu_ + relToPlot(v[0], v[1]) : toPlot(v[0], v[1]);
        rectangle(pos_pu_, corner, op == "RA" || op == "RR");
    } else if (op == "PM") {
        auto v = numbers();
        const int mode = v.empty() ? 0 : toInt(v[0]);
        if (mode == 0) {
            // Strokes drawn so far belong to the plot, not the polygon, so they are emitted before
            // moves are diverted to the polygon buffer.
            flushLine();
            polygonMode_ = true;
            polygon_.assign(1, {});
        } else if (mode == 1) {
            polygon_.emplace_back();
        } else {
            polygonMode_ = false;
        }
    } else if (op == "EP" || op == "FP") {
        numbers();
        polygonOut(op == "FP");
    } else if (op == "RO") {
        auto v = numbers();
        rotation_ = v.empty() ? 0 : toInt(v[0]);
    } else if (op == "IP") {
        auto v = numbers();
        if (v.size() >= 4) {
            p1_ = {v[0], v[1]};
            p2_ = {v[2], v[3]};
        } else if (v.size() >= 2) {
            // Two numbers move P1 and carry P2 along at the same distance: from the defaults,
            // 1000,1000 puts P2 at (11000,11000).
            const Point d = p2_ - p1_;
            p1_ = {v[0], v[1]};
            p2_ = p1_ + d;
        } else {
            p1_ = {0, 0};
            p2_ = {10000, 10000};
        }
        if (scaling_)
            sx_ = (p2_.x - p1_.x) / (sc_[1] - sc_[0]), sy_ = (p2_.y - p1_.y) / (sc_[3] - sc_[2]);
    } else if (op == "SC") {
        auto v = numbers();
        if (v.size() < 4) {
            scaling_ = false;
        } else {
            const int type = v.size() >= 5 ? toInt(v[4]) : 0;
            std::copy(v.begin(), v.begin() + 4, sc_);
            if (type == 2) { // point factor: xmin, x factor, ymin, y factor
                sx_ = v[1];
                sy_ = v[3];
                sc_[2] = v[2];
                // A zero factor would collapse an axis, so scaling is switched off instead.
                scaling_ = sx_ != 0 && sy_ != 0;
            } else {
                // Equal limits would divide by zero in the factors below.
                if (sc_[1] == sc_[0] || sc_[3] == sc_[2])
                    throw Fail{pos_, QStringLiteral("SC needs a range")};
                sx_ = (p2_.x - p1_.x) / (sc_[1] - sc_[0]);
                sy_ = (p2_.y - p1_.y) / (sc_[3] - sc_[2]);
                if (type == 1) { // isotropic: the smaller factor on both axes
                    // If the factors come out as 100 and 50, both become 50, so circles stay
                    // round. The signs are put back so that a reversed axis remains reversed.
                    const double s = std::min(std::fabs(sx_), std::fabs(sy_));
                    sx_ = std::copysign(s, sx_);
                    sy_ = std::copysign(s, sy_);
                }
                scaling_ = true;
            }
        }
    } else if (op == "LT") {
        auto v = numbers();
        lineType_ = v.empty() ? QString() : QStringLiteral("HPGL_LT%1").arg(toInt(v[0]));
    } else if (op == "PW") {
        auto v = numbers();
        const double w = v.empty() ? 0.35 : std::clamp(v[0], 0.0, 100.0);
        if (v.size() >= 2)
            widths_[toInt(v[1])] = w;
        else {
            widths_.clear();
            defaultWidth_ = w;
        }
    } else if (op == "LB") {
        label();
        return;
    } else if (op == "DT") {
        skipSeparators();
        // The terminator is read as a raw byte, since it can be any character; a number after it
        // is read and ignored.
        if (!atEnd() && peek() != ';')
            terminator_ = peek(), ++pos_;
        numbers();
    } else if (op == "DI") {
        auto v = numbers();
        // The numbers are run and rise: 0,1 gives a quarter turn counter-clockwise.
        direction_ = v.size() >= 2 ? std::atan2(v[1], v[0]) : 0;
    } else if (op == "SI") {
        auto v = numbers();
        if (v.size() >= 2)
            charHeight_ = std::fabs(v[1]) * 10; // centimetres
        else
            charHeight_ = 2.7;
    } else {
        // BP, PS and anything unknown: numbers and quoted texts are skipped.
        for (;;) {
            numbers();
            skipSeparators();
            // A quoted text is jumped as a whole because it may hold semicolons or letters; an
            // unclosed one runs to the end of the file.
            if (!atEnd() && peek() == '"') {
                const qsizetype q = b_.indexOf('"', pos_ + 1);
                pos_ = q < 0 ? b_.size() : q + 1;
                continue;
            }
            break;
        }
    }
    endInstruction();
}

// Drives the parse and turns any thrown failure into an error result without a drawing. To be
// called once per reader.
ReadResult HpglReader::run()
{
    ReadResult result;
    // A file that switches into HP-GL/2 from a printer language starts outside.
    static const QRegularExpression enter(QStringLiteral("\\x1b%-?\\d*B"));
    // Without an entry escape in the first mebibyte the file is taken as a bare plot and parsed
    // from its first byte. Latin-1 maps each byte to one character, so the pattern can match
    // binary data.
    hpglMode_ = !QString::fromLatin1(b_.left(1 << 20)).contains(enter);
    try {
        while (!atEnd()) {
            const unsigned char c = peek();
            if (c == kEsc) {
                escape();
                continue;
            }
            if (!hpglMode_) {
                ++pos_;
                continue;
            }
            if (c <= ' ' || c == ';' || c == ',') {
                ++pos_;
                continue;
            }
            const auto isLetter = [](unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
            if (!isLetter(c) || pos_ + 1 >= b_.size() || !isLetter(static_cast<unsigned char>(b_[pos_ + 1])))
                throw Fail{pos_, QStringLiteral("an instruction is expected")};
            const char a = char(std::toupper(c)), b2 = char(std::toupper(static_cast<unsigned char>(b_[pos_ + 1])));
            pos_ += 2;
            instruction(a, b2);
        }
        // A plot may end with the pen down, and its last line would be lost without this.
        flushLine();
    } catch (const Fail& f) {
        result.error = QStringLiteral("HPGL file is malformed at byte %1: %2").arg(f.at).arg(f.what);
        return result;
    }
    if (d_->blocks[0].entities.empty()) {
        result.error = QStringLiteral("HPGL file is malformed at byte %1: it holds no plot").arg(b_.size());
        return result;
    }
    d_->reindex();
    result.drawing = std::move(d_);
    return result;
}

} // namespace

ReadResult readHpgl(const QByteArray& bytes, const Limits& limits)
{
    HpglReader reader(bytes, limits);
    return reader.run();
}

} // namespace cad
