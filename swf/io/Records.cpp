#include "Records.h"

namespace swf {

Rect readRect(ByteReader& in) {
    in.align();
    int n = int(in.ub(5));
    Rect r;
    r.xMin = float(in.sb(n));
    r.xMax = float(in.sb(n));
    r.yMin = float(in.sb(n));
    r.yMax = float(in.sb(n));
    in.align();
    return r;
}

Transform readMatrix(ByteReader& in) {
    in.align();
    Transform m;
    if (in.ub(1)) {
        int n = int(in.ub(5));
        m.a = in.fb(n);
        m.d = in.fb(n);
    }
    if (in.ub(1)) {
        int n = int(in.ub(5));
        m.b = in.fb(n);
        m.c = in.fb(n);
    }
    int n = int(in.ub(5));
    m.tx = in.sb(n);
    m.ty = in.sb(n);
    in.align();
    return m;
}

ColorTransform readColorTransform(ByteReader& in, bool withAlpha) {
    in.align();
    bool hasAdd = in.ub(1), hasMul = in.ub(1);
    int n = int(in.ub(4));
    ColorTransform c;
    if (hasMul) {
        c.rMul = float(in.sb(n)) / 256.0f;
        c.gMul = float(in.sb(n)) / 256.0f;
        c.bMul = float(in.sb(n)) / 256.0f;
        if (withAlpha) c.aMul = float(in.sb(n)) / 256.0f;
    }
    if (hasAdd) {
        c.rAdd = float(in.sb(n));
        c.gAdd = float(in.sb(n));
        c.bAdd = float(in.sb(n));
        if (withAlpha) c.aAdd = float(in.sb(n));
    }
    in.align();
    return c;
}

Rgba readRgb(ByteReader& in) {
    Rgba c;
    c.r = in.u8();
    c.g = in.u8();
    c.b = in.u8();
    return c;
}

Rgba readRgba(ByteReader& in) {
    Rgba c = readRgb(in);
    c.a = in.u8();
    return c;
}

}  // namespace swf
