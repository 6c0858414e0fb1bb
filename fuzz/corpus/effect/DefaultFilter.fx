// The plain filter: copies the scene picture onto the screen grid unchanged.

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = point; address = clamp; }

vertex {
    out vec2 uv;

    // Screen grids run v from 0 on their lowest row up to 1, while row 0 of every picture is its top.
    void vs() {
        gl_Position = matProjection * vec4(inPosition.xyz, 1.0);
        uv = vec2(inTexCoord0.x, 1.0 - inTexCoord0.y);
    }
}

fragment {
    in vec2 uv;

    void copy() {
        outColor = vec4(texture(tex0, uv).rgb, 1.0);
    }
}

technique Copy {
    pass 0 { vertex = vs; fragment = copy; }
}
