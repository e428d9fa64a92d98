#pragma once
// The members of the control's dual interface, once, in table order.
//
// Each entry: X(Kind, VtableName, DispatchName, DISPID, Server, ImplSignature,
//               VtableParameters, VtableArguments, ParameterNames)
// - Kind: Method, Get or Put; Get and Put of one property share the DISPID.
// - Server: Form when the interface form serves the member, NotYetServed when
//   the form has no operation for it yet (the call fails with E_NOTIMPL and
//   error info naming the member).
// - ImplSignature: the signature of the control's implementing function, in
//   the dispatch layer's terms ([in] BSTR as const QString&, [in, out] as
//   pointers, the [out, retval] as the return type).
// R(n) stands for the reserved slot n, which has a vtable entry and nothing else.
//
// The interface's vtable, the control's vtable methods and its dispatch table
// are all expanded from this one list.

#define PQ_IIPLANQUILL_IF_MEMBERS(X, R)                                                                         \
    X(Method, digitize_Area, digitize_Area, 0xCB, Form, std::int32_t(double*),                          \
      (double* Area, std::int32_t* Value), (Area, Value), (u"Area"))                                            \
    X(Method, digitize_ContLen, digitize_ContLen, 0xCC, Form, std::int32_t(double*),                    \
      (double* Length, std::int32_t* Value), (Length, Value), (u"Length"))                                      \
    X(Method, digitize_Count, digitize_Count, 0xCD, Form, std::int32_t(double*),                        \
      (double* Count, std::int32_t* Value), (Count, Value), (u"Count"))                                         \
    X(Method, digitize_OpenDwgFile, digitize_OpenDwgFile, 0xCE, Form, bool(), (VARIANT_BOOL* Value),            \
      (Value), ())                                                                                              \
    X(Method, digitize_BrowseDwgFile, digitize_BrowseDwgFile, 0xCF, Form, bool(),                               \
      (VARIANT_BOOL* Value), (Value), ())                                                                       \
    X(Method, digitize_OpenRefFile, digitize_OpenRefFile, 0xD2, Form, bool(), (VARIANT_BOOL* Value),    \
      (Value), ())                                                                                              \
    X(Method, digitize_BrowseRefFile, digitize_BrowseRefFile, 0xD3, Form, bool(),                       \
      (VARIANT_BOOL* Value), (Value), ())                                                                       \
    X(Method, digitize_Print, digitize_Print, 0xD4, Form, std::int32_t(), (std::int32_t* Value),        \
      (Value), ())                                                                                              \
    X(Method, digitize_Scale, digitize_Scale, 0xD5, Form, std::int32_t(), (std::int32_t* Value),        \
      (Value), ())                                                                                              \
    X(Method, digitize_SecLen, digitize_SecLen, 0xD6, Form, std::int32_t(double*),                      \
      (double* Length, std::int32_t* Value), (Length, Value), (u"Length"))                                      \
    X(Method, digitize_Setup, digitize_Setup, 0xD7, Form, std::int32_t(), (std::int32_t* Value), (Value), ())   \
    X(Method, digitize_Test, digitize_Test, 0xD8, Form, bool(), (VARIANT_BOOL* Value), (Value), ())     \
    X(Method, digitize_ChangeScale, digitize_ChangeScale, 0xD9, Form,                                   \
      double(std::int32_t, const QString&, const QString&, double, double),                                     \
      (std::int32_t iUnits, BSTR sScale, BSTR sScaleY, double fFactor, double fFactorY, double* Value),         \
      (iUnits, sScale, sScaleY, fFactor, fFactorY, Value), (u"iUnits", u"sScale", u"sScaleY", u"fFactor",       \
                                                            u"fFactorY"))                                       \
    X(Method, Append, Append, 0xE2, Form, void(const QString&, const QString&), (BSTR SRC, BSTR DwgData), \
      (SRC, DwgData), (u"SRC", u"DwgData"))                                                                     \
    X(Method, Clear, Clear, 0xE3, Form, void(), (), (), ())                                                     \
    X(Method, CopyImage, CopyImage, 0xE4, Form, void(std::int32_t), (std::int32_t ImageIndex), (ImageIndex),    \
      (u"ImageIndex"))                                                                                          \
    R(23)                                                                                                       \
    X(Method, Load, Load, 0xE7, Form, void(const QString&), (BSTR DwgData), (DwgData), (u"DwgData"))    \
    X(Method, Print_Append, Print_Append, 0xF0, Form, void(const QString&), (BSTR DwgData), (DwgData),  \
      (u"DwgData"))                                                                                             \
    X(Method, Print_Initiate, Print_Initiate, 0xF1, Form, void(), (), (), ())                           \
    X(Method, Print_Setup, Print_Setup, 0xF2, Form, void(), (), (), ())                                 \
    X(Method, digitize_ChangeStyle, digitize_ChangeStyle, 0xF6, Form, void(std::int32_t*),              \
      (std::int32_t* Style), (Style), (u"Style"))                                                               \
    X(Method, IsSameDrawingType, IsSameDrawingType, 0xFC, Form, bool(std::int32_t*),                    \
      (std::int32_t* OldType, VARIANT_BOOL* Value), (OldType, Value), (u"OldType"))                             \
    X(Method, IsPlanquillCell, IsPlanquillCell, 0xFE, Form,                                             \
      bool(const QString&, std::int32_t*, BSTR*, BSTR*, BSTR*, VARIANT_BOOL*),                                  \
      (BSTR DwgData, std::int32_t* DrawingNo, BSTR* CellScale, BSTR* FactorString, BSTR* CellType,              \
       VARIANT_BOOL* NewCell, VARIANT_BOOL* Value),                                                             \
      (DwgData, DrawingNo, CellScale, FactorString, CellType, NewCell, Value),                                  \
      (u"DwgData", u"DrawingNo", u"CellScale", u"FactorString", u"CellType", u"NewCell"))                       \
    X(Method, UpdateCheck, UpdateCheck, 0xFF, Form, void(), (), (), ())                                         \
    X(Method, ReplaceDrawing, ReplaceDrawing, 0x101, Form, bool(), (VARIANT_BOOL* Value), (Value), ())  \
    X(Method, digitize_SelectDrawing, digitize_SelectDrawing, 0x102, Form, bool(std::int32_t*),         \
      (std::int32_t* Drawing, VARIANT_BOOL* Value), (Drawing, Value), (u"Drawing"))                             \
    X(Method, digitize_HelpAbout, digitize_HelpAbout, 0x106, Form, void(), (), (), ())                          \
    X(Method, digitize_setVersion, digitize_setVersion, 0x107, Form, void(const QString&, VARIANT_BOOL),        \
      (BSTR Version, VARIANT_BOOL Use_XLAM), (Version, Use_XLAM), (u"Version", u"Use_XLAM"))                    \
    X(Get, get_AppFile, AppFile, 0x108, Form, QString(), (BSTR* Value), (Value), ())                            \
    X(Put, put_AppFile, AppFile, 0x108, Form, void(const QString&), (BSTR Value), (Value), (u"Value"))          \
    X(Get, get_HelpFile, HelpFile, 0x109, Form, QString(), (BSTR* Value), (Value), ())                          \
    X(Put, put_HelpFile, HelpFile, 0x109, Form, void(const QString&), (BSTR Value), (Value), (u"Value"))        \
    X(Get, get_InstallPath, InstallPath, 0x10A, Form, QString(), (BSTR* Value), (Value), ())                    \
    X(Put, put_InstallPath, InstallPath, 0x10A, Form, void(const QString&), (BSTR Value), (Value), (u"Value"))  \
    X(Get, get_CellType, CellType, 0x123, Form, QString(), (BSTR* Value), (Value), ())                  \
    X(Get, get_CellScale, CellScale, 0x122, Form, QString(), (BSTR* Value), (Value), ())                \
    X(Get, get_LineColor, LineColor, 0xDC, Form, OLE_COLOR(), (OLE_COLOR* Value), (Value), ())          \
    X(Get, get_Factor, Factor, 0xDB, Form, double(), (double* Value), (Value), ())                      \
    X(Get, get_DrawingData, DrawingData, 0xD1, Form, QString(), (BSTR* Value), (Value), ())             \
    X(Put, put_DrawingData, DrawingData, 0xD1, Form, void(const QString&), (BSTR Value), (Value),       \
      (u"Value"))                                                                                               \
    X(Get, get_SRC, SRC, 0xC9, Form, QString(), (BSTR* Value), (Value), ())                             \
    X(Put, put_SRC, SRC, 0xC9, Form, void(const QString&), (BSTR Value), (Value), (u"Value"))           \
    X(Method, digitize_ManageDrawings, digitize_ManageDrawings, 0xCA, Form, bool(VARIANT_BOOL),                 \
      (VARIANT_BOOL NewCell, VARIANT_BOOL* Value), (NewCell, Value), (u"NewCell"))                              \
    X(Get, get_VisibleDrawingIndex, VisibleDrawingIndex, 0xDA, Form, std::int32_t(),                    \
      (std::int32_t* Value), (Value), ())                                                                       \
    X(Put, put_VisibleDrawingIndex, VisibleDrawingIndex, 0xDA, Form, void(std::int32_t),                \
      (std::int32_t Value), (Value), (u"Value"))                                                                \
    X(Get, get_PathData, PathData, 0xDF, Form, QString(), (BSTR* Value), (Value), ())                   \
    X(Put, put_PathData, PathData, 0xDF, Form, void(const QString&), (BSTR Value), (Value), (u"Value")) \
    X(Get, get_DrawingInfo, DrawingInfo, 0xE0, Form, QString(std::int32_t),                             \
      (std::int32_t DrawingNo, BSTR* Value), (DrawingNo, Value), (u"DrawingNo"))                                \
    X(Put, put_DrawingInfo, DrawingInfo, 0xE0, Form, void(std::int32_t, const QString&),                \
      (std::int32_t DrawingNo, BSTR Value), (DrawingNo, Value), (u"DrawingNo", u"Value"))                       \
    X(Get, get_DrawingCount, DrawingCount, 0xE1, Form, std::int32_t(), (std::int32_t* Value), (Value),  \
      ())                                                                                                       \
    X(Get, get_ManagerDrawingInfo, ManagerDrawingInfo, 0xE6, Form, QString(std::int32_t),               \
      (std::int32_t DrawingNo, BSTR* Value), (DrawingNo, Value), (u"DrawingNo"))                                \
    X(Put, put_ManagerDrawingInfo, ManagerDrawingInfo, 0xE6, Form, void(std::int32_t, const QString&),  \
      (std::int32_t DrawingNo, BSTR Value), (DrawingNo, Value), (u"DrawingNo", u"Value"))                       \
    X(Get, get_ManagerDrawingCount, ManagerDrawingCount, 0xE8, Form, std::int32_t(),                    \
      (std::int32_t* Value), (Value), ())                                                                       \
    X(Method, Manager_Initiate, Manager_Initiate, 0xE9, Form, void(), (), (), ())                       \
    X(Method, Manager_Terminate, Manager_Terminate, 0xEA, Form, void(), (), (), ())                     \
    X(Get, get_ManagerPathData, ManagerPathData, 0xEB, Form, QString(), (BSTR* Value), (Value), ())     \
    X(Put, put_ManagerPathData, ManagerPathData, 0xEB, Form, void(const QString&), (BSTR Value),        \
      (Value), (u"Value"))                                                                                      \
    X(Method, ApplyDefaults, ApplyDefaults, 0xEC, Form, void(), (), (), ())                             \
    X(Get, get_DefaultData, DefaultData, 0xED, Form, QString(), (BSTR* Value), (Value), ())             \
    X(Put, put_DefaultData, DefaultData, 0xED, Form, void(const QString&), (BSTR Value), (Value),       \
      (u"Value"))                                                                                               \
    X(Get, get_VisibleDescription, VisibleDescription, 0xEE, Form, QString(std::int32_t),               \
      (std::int32_t Index, BSTR* Value), (Index, Value), (u"Index"))                                            \
    X(Get, get_VisibleDrawingName, VisibleDrawingName, 0xEF, Form, QString(std::int32_t),               \
      (std::int32_t Index, BSTR* Value), (Index, Value), (u"Index"))                                            \
    X(Get, get_VisibleFullDrawingName, VisibleFullDrawingName, 0xF3, Form, QString(std::int32_t),       \
      (std::int32_t Index, BSTR* Value), (Index, Value), (u"Index"))                                            \
    X(Get, get_CellStyle, CellStyle, 0xF5, Form, std::int32_t(), (std::int32_t* Value), (Value), ())    \
    X(Get, get_NewCell, NewCell, 0xF7, Form, bool(), (VARIANT_BOOL* Value), (Value), ())                \
    X(Get, get_ShowHints, ShowHints, 0xDD, Form, bool(), (VARIANT_BOOL* Value), (Value), ())                    \
    X(Put, put_ShowHints, ShowHints, 0xDD, Form, void(VARIANT_BOOL), (VARIANT_BOOL Value), (Value), (u"Value")) \
    X(Get, get_DefaultHeader, DefaultHeader, 0xDE, Form, QString(), (BSTR* Value), (Value), ())         \
    X(Put, put_DefaultHeader, DefaultHeader, 0xDE, Form, void(const QString&), (BSTR Value), (Value),   \
      (u"Value"))                                                                                               \
    X(Get, get_Hidden, Hidden, 0xD0, Form, bool(std::int32_t), (std::int32_t DrawingNo,                 \
      VARIANT_BOOL* Value), (DrawingNo, Value), (u"DrawingNo"))                                                 \
    X(Get, get_FastMode, FastMode, 0xF8, Form, bool(), (VARIANT_BOOL* Value), (Value), ())                      \
    X(Get, get_VisibleDrawingCount, VisibleDrawingCount, 0xF9, Form, std::int32_t(),                    \
      (std::int32_t* Value), (Value), ())                                                                       \
    X(Get, get_UpdateRequired, UpdateRequired, 0xFA, Form, bool(), (VARIANT_BOOL* Value), (Value), ())  \
    X(Get, get_AbsoluteDrawingIndex, AbsoluteDrawingIndex, 0xFB, Form, std::int32_t(),                  \
      (std::int32_t* Value), (Value), ())                                                                       \
    X(Get, get_DrawingListItemChange, DrawingListItemChange, 0xFD, Form, bool(), (VARIANT_BOOL* Value), \
      (Value), ())                                                                                              \
    X(Method, NewProject, NewProject, 0x100, Form, void(), (), (), ())                                  \
    X(Get, get_Units, Units, 0x103, Form, std::int32_t(), (std::int32_t* Value), (Value), ())           \
    X(Method, ClearCells, ClearCells, 0x104, Form, void(), (), (), ())                                  \
    X(Get, get_AbsoluteFullDrawingName, AbsoluteFullDrawingName, 0x105, Form, QString(std::int32_t),    \
      (std::int32_t Index, BSTR* Value), (Index, Value), (u"Index"))                                            \
    X(Get, get_Factory, Factory, 0x10B, Form, double(), (double* Value), (Value), ())                   \
    X(Get, get_Scale, Scale, 0x10C, Form, QString(), (BSTR* Value), (Value), ())                        \
    X(Get, get_ScaleY, ScaleY, 0x10D, Form, QString(), (BSTR* Value), (Value), ())                      \
    X(Method, CellsLoaded, CellsLoaded, 0x10E, Form, void(), (), (), ())                                \
    X(Get, get_FactorString, FactorString, 0x10F, Form, QString(), (BSTR* Value), (Value), ())          \
    X(Get, get_LastTakeoffInfo, LastTakeoffInfo, 0x110, Form, QString(), (BSTR* Value), (Value), ())            \
    X(Put, put_LastTakeoffInfo, LastTakeoffInfo, 0x110, Form, void(const QString&), (BSTR Value), (Value),      \
      (u"Value"))                                                                                               \
    X(Get, get_ExcelVersion, ExcelVersion, 0xF4, Form, std::int32_t(), (std::int32_t* Value), (Value), ())      \
    X(Put, put_ExcelVersion, ExcelVersion, 0xF4, Form, void(std::int32_t), (std::int32_t Value), (Value),       \
      (u"Value"))                                                                                               \
    X(Get, get_AutomaticConversion, AutomaticConversion, 0x111, Form, bool(), (VARIANT_BOOL* Value), (Value),   \
      ())                                                                                                       \
    X(Get, get_IsSameScaleType, IsSameScaleType, 0x112, Form, bool(std::int32_t*),                      \
      (std::int32_t* OldType, VARIANT_BOOL* Value), (OldType, Value), (u"OldType"))                             \
    X(Put, put_WebShell, WebShell, 0x113, Form, void(std::int32_t), (std::int32_t Value), (Value), (u"Value"))  \
    X(Get, get_XRefSearchPaths, XRefSearchPaths, 0x114, Form, QString(std::int32_t),                    \
      (std::int32_t DrawingNo, BSTR* Value), (DrawingNo, Value), (u"DrawingNo"))                                \
    X(Put, put_XRefSearchPaths, XRefSearchPaths, 0x114, Form, void(std::int32_t, const QString&),       \
      (std::int32_t DrawingNo, BSTR Value), (DrawingNo, Value), (u"DrawingNo", u"Value"))                       \
    X(Method, ResetTabletAction, ResetTabletAction, 0x115, Form, void(), (), (), ())                    \
    X(Method, AddSelectedCell, AddSelectedCell, 0x116, Form, void(const QString&), (BSTR SRC), (SRC),   \
      (u"SRC"))
