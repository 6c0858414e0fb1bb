// Full-screen picture layers on the screen grids, each pass written for the blend its draw sets:
// 0 the blue tint of the overlays, 3 the logo and portrait layers, 5 the wave scene's picture with its
// flash, 6 the gradient layers (a dim wash below fade 0). Passes 1, 2 and 4 are plain copies. No pass
// sets render states.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// Mirror addressing: the wave grid pushes coordinates past the edges, and a mirrored picture carries
// on where a clamped one would smear its border.
texture tex0 { filter = linear; mipfilter = linear; address = mirror; }
// Pass 0: opacity of the tint. Pass 3: the layer's track value, 0 fully shown, 100 or more hidden.
float alpha = 1;
// Pass 5: the flash, 0 at rest. Pass 6: with "fade", how steady the layer is (see the pass).
float inv = 1;
// Pass 6: the layer's amount, 0 to 1; below 0 a dim wash.
float fade = 1;
// The colour of flashes: the palette's pale gold.
float4 flashColour = {1.0, 0.91, 0.63, 1.0};

vertex {
    out vec2 uv;

    // Screen grids run v from 0 on their lowest row up to 1, while row 0 of every picture is its top.
    void vs() {
        gl_Position = matWorldViewProjection * vec4(inPosition.xyz, 1.0);
        uv = vec2(inTexCoord0.x, 1.0 - inTexCoord0.y);
    }

    // The tint's grid is the band under a fixed 800 x 450 projection, which leaves a band narrower than
    // 800 units uncovered at its edges; its corners are pushed out to the screen's, so that the tint,
    // and the overlay's fade with it, always reaches every edge.
    void vsTint() {
        vs();
        gl_Position.xy = sign(gl_Position.xy) * max(abs(gl_Position.xy), vec2(gl_Position.w));
    }
}

fragment {
    in vec2 uv;

    // Half a step of 8 bits of noise that does not repeat visibly, so that gradients stretched over
    // the screen do not band.
    float dither() {
        float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
        return (n - 0.5) / 255.0;
    }

    // Lights `base` with `light` without passing white.
    vec3 screen(vec3 base, vec3 light) {
        return 1.0 - (1.0 - base) * (1.0 - clamp(light, 0.0, 1.0));
    }

    void copy() {
        outColor = texture(tex0, uv);
    }

    // The overlays' blue tint, blended with source alpha: alpha 0 leaves the picture beneath as it is.
    // It is the overlays' last layer and also closes them to black as their fade falls: the gradient
    // layers have just set "inv" and "fade", whose ratio is the overlay's fade whatever its strength
    // (fade / (1 - flash) for either overlay), and at 0 the tint turns opaque black.
    void tint() {
        vec4 t = texture(tex0, uv);
        float open = inv <= 0.0 && fade <= 0.0 ? 1.0 : clamp(fade / max(inv, fade), 0.0, 1.0);
        // Eased in: the gradient layers brighten as the fade opens, and the black must win over them,
        // yet the first light of the picture shows as soon as the fade begins.
        open *= 0.4 + 0.6 * open;
        float a = clamp(t.a * alpha, 0.0, 1.0);
        outColor = vec4((t.rgb + dither()) * open, mix(1.0, a, open));
    }

    // Blended as source x (1 - source) + destination x source, for which white changes nothing. The
    // pictures are ink on white paper. Paper draws white, so the picture beneath comes through
    // unchanged at every strength; ink of colour k is drawn as the c in [0, 1/2] whose c x (1 - c) is
    // k / 4, which lays the ink in its own hue over the picture and holds back what lies under it (by
    // at least half): dark ink cuts the picture, bright ink shows on black at a quarter of its
    // brightness, the most this blend can. How much ink a texel holds comes from how far its darkest
    // channel lies from white, so that even pale ink is laid whole and only the filtered edges between
    // ink and paper blend. The layer shows as its value falls from 100 to 0; transparent texels are
    // paper.
    void picture() {
        vec4 t = texture(tex0, uv);
        vec3 k = clamp(t.rgb, 0.0, 1.0);
        float ink = clamp(4.0 * (1.0 - min(k.r, min(k.g, k.b))), 0.0, 1.0);
        float shown = clamp(1.0 - alpha / 100.0, 0.0, 1.0) * clamp(t.a, 0.0, 1.0) * ink;
        outColor = vec4(mix(vec3(1.0), 0.5 - 0.5 * sqrt(1.0 - k), shown), 1.0);
    }

    // Drawn without blending: the picture itself at rest; a rising flash lights it through violet and
    // magenta up to pale gold at full strength (warm hues at low light would look brown).
    // Where the picture is empty a night gradient, indigo at the top to violet at the bottom, is the ground.
    void flashed() {
        vec3 p = texture(tex0, uv).rgb;
        vec3 night = mix(vec3(0.07, 0.04, 0.16), vec3(0.23, 0.08, 0.34), uv.y);
        p = screen(p, night);
        float flash = clamp(inv, 0.0, 1.0);
        vec3 heat = flash < 0.5 ? mix(vec3(0.45, 0.16, 0.68), vec3(0.88, 0.13, 0.48), flash * 2.0)
                                : mix(vec3(0.88, 0.13, 0.48), flashColour.rgb, flash * 2.0 - 1.0);
        outColor = vec4(screen(p, heat * flash), 1.0);
    }

    // A gradient layer, for fade 0 and above: the gradient times the amount sqrt(fade), lit towards
    // the flash colour as the ratio inv / fade falls from 1 to 0. For the overlays that ratio is
    // 1 - flash, whatever their strength and fade; for the smile layer it stays 1.
    void gradient() {
        vec4 g = texture(tex0, uv);
        float steady = fade > 0.0 ? clamp(inv / fade, 0.0, 1.0) : 1.0;
        vec3 lit = screen(g.rgb, flashColour.rgb * 0.7);
        vec3 layer = sqrt(min(fade, 1.0)) * mix(lit, g.rgb, steady);
        outColor = vec4(clamp(layer + dither(), 0.0, 1.0), g.a);
    }

    // The gradient layer below fade 0 (a case of its own): a dim wash of the gradient, |fade| its
    // amount, swelling with |inv|; those layers are folded afterwards by a destination x
    // (1 - destination) blend, which keeps colours up to 1/2 in order and turns brighter ones dark.
    void wash() {
        vec4 g = texture(tex0, uv);
        vec3 layer = 0.35 * min(-fade, 1.0) * g.rgb * (0.5 + 0.5 * min(abs(inv), 1.0));
        outColor = vec4(clamp(layer + dither(), 0.0, 1.0), g.a);
    }
}

technique Layers {
    pass 0 { vertex = vsTint; fragment = tint; }
    pass 1 { vertex = vs; fragment = copy; }
    pass 2 { vertex = vs; fragment = copy; }
    pass 3 { vertex = vs; fragment = picture; }
    pass 4 { vertex = vs; fragment = copy; }
    pass 5 { vertex = vs; fragment = flashed; }
    pass 6 { vertex = vs; fragment = wash when fade < 0, gradient; }
}
