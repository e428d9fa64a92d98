#pragma once
// The colour schemes of the UI styles that themed controls follow. A style
// is numbered as the controls' style enumeration numbers it (0 Office 2003
// blue ... 20 Windows 10, 21-23 Office 2016 white/grey/black, 24-26 Office
// 2019 white/grey/black); numbers outside 0-26 use the Windows 10 scheme.
#include "platform/ui/graphics.h"

#include <QObject>

namespace platform {

constexpr int UIStyleCount = 27;

struct UIStylePalette {
    TColor Window;      // background of edits and lists
    TColor WindowText;  // their text
    TColor Panel;       // panels, group boxes, dialogs
    TColor PanelText;   // captions on panels
    TColor Border;      // control borders
    TColor Button;      // buttons
    TColor ButtonText;
};

UIStylePalette StylePalette(int style);

// The panel styler a form shares with its controls: the colours of the
// "settings" area (the panel body) of its style.
class PanelStyler : public QObject {
    Q_OBJECT
public:
    explicit PanelStyler(QObject* parent = nullptr);

    int Style() const { return style_; }
    // Takes the colours of the style.
    void SetComponentStyle(int style);
    TColor SettingsColor() const { return settingsColor_; }
    void setSettingsColor(TColor c) { settingsColor_ = c; }
    TColor SettingsFontColor() const { return settingsFontColor_; }
    void setSettingsFontColor(TColor c) { settingsFontColor_ = c; }

private:
    int style_ = 20;
    TColor settingsColor_;
    TColor settingsFontColor_;
};

} // namespace platform
