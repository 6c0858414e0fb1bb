// Skies: the sphere scene's dome (a mesh under a perspective camera, blended by its alpha) and the
// particle scene's full-screen backdrop (a screen grid under an orthographic projection, no blending).
// Screen grids run v from 0 on their lowest row, so on them the picture is read at v' = 1 - v; meshes
// carry picture coordinates already.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// Mirror addressing: no seam where a coordinate runs past an edge, and no border bleeding in.
texture tex0 { filter = linear; mipfilter = linear; address = mirror; }
// Opacity of the sky.
float alpha = 1;

vertex {
    out vec2 uv;
    out vec2 screen;
    out float level;

    void vs() {
        mat4 m = matWorldViewProjection;
        gl_Position = m * vec4(inPosition.xyz, 1.0);
        // An orthographic projection leaves w alone: then the grid is a screen layer.
        bool screenLayer = abs(m[0][3]) + abs(m[1][3]) + abs(m[2][3]) < 1e-6;
        uv = screenLayer ? vec2(inTexCoord0.x, 1.0 - inTexCoord0.y) : inTexCoord0.xy;
        screen = screenLayer ? gl_Position.xy / gl_Position.w : vec2(0.0);
        level = screenLayer ? 0.5 : 1.0;
    }
}

fragment {
    in vec2 uv;
    in vec2 screen;
    in float level;

    float dither() {
        float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
        return (n - 0.5) / 255.0;
    }

    // A backdrop (the case of an orthographic projection) darkens towards its corners, so the middle of
    // the screen draws the eye, and stays low under the glyph cloud that glows over it.
    void backdrop() {
        vec4 t = texture(tex0, uv);
        float vignette = level * (1.0 - 0.35 * dot(screen * vec2(0.8, 1.0), screen * vec2(0.8, 1.0)));
        outColor = vec4(t.rgb * vignette + dither(), clamp(t.a * alpha, 0.0, 1.0));
    }

    // The dome, in perspective, as its picture has it.
    void dome() {
        vec4 t = texture(tex0, uv);
        outColor = vec4(t.rgb + dither(), clamp(t.a * alpha, 0.0, 1.0));
    }
}

technique Sky {
    pass 0 { vertex = vs; fragment = backdrop when orthographic(matWorldViewProjection), dome; }
}
